#include "store/store_navigation.h"

#include <gtest/gtest.h>

namespace vestora {
namespace {

constexpr const char* kHome = "http://127.0.0.1:8470/";

TEST(StoreNavigation, TheStoresPagesLoadAndItsPackagesDownload) {
  EXPECT_EQ(ClassifyNavigation(kHome, kHome), NavigationAction::Load);
  EXPECT_EQ(ClassifyNavigation("http://127.0.0.1:8470/garments/dress.html?x=1#top", kHome),
            NavigationAction::Load);
  EXPECT_EQ(ClassifyNavigation("HTTP://127.0.0.1:8470/Index.html", kHome), NavigationAction::Load);
  EXPECT_EQ(ClassifyNavigation("about:blank", kHome), NavigationAction::Load);
  EXPECT_EQ(ClassifyNavigation(" About:Blank ", kHome), NavigationAction::Load);
  EXPECT_EQ(ClassifyNavigation("http://127.0.0.1:8470/productdata/Tunic.exe", kHome),
            NavigationAction::Download);
  EXPECT_EQ(ClassifyNavigation("http://127.0.0.1:8470/shop/ProductData/Tunic.EXE", kHome),
            NavigationAction::Download);
  // A host name is the same in any letter case.
  EXPECT_EQ(ClassifyNavigation("http://Store.Example:8080/a", "http://store.example:8080/"),
            NavigationAction::Load);
}

TEST(StoreNavigation, OtherSitesAreTheDesktopsAndTheirPackagesAreRefused) {
  // Another port, host or scheme is another site.
  EXPECT_EQ(ClassifyNavigation("http://127.0.0.1:8471/", kHome), NavigationAction::OpenOutside);
  EXPECT_EQ(ClassifyNavigation("http://localhost:8470/", kHome), NavigationAction::OpenOutside);
  EXPECT_EQ(ClassifyNavigation("https://127.0.0.1:8470/", kHome), NavigationAction::OpenOutside);
  EXPECT_EQ(ClassifyNavigation("https://example.com/help", kHome), NavigationAction::OpenOutside);
  EXPECT_EQ(ClassifyNavigation("http://evil.example/productdata/Tunic.exe", kHome),
            NavigationAction::Refuse);
  // A user part before the host does not make another host the store's.
  EXPECT_EQ(ClassifyNavigation("http://127.0.0.1:8470@evil.example/productdata/x.exe", kHome),
            NavigationAction::Refuse);
  EXPECT_EQ(ClassifyNavigation("http://user@127.0.0.1:8470/", kHome), NavigationAction::Refuse);
}

TEST(StoreNavigation, FilesDataAndScriptsAreRefused) {
  for (const char* url : {"file:///etc/passwd", "FILE:///tmp/x.html", "data:text/html,<b>hi</b>",
                          "javascript:alert(1)", "JavaScript:alert(1)", "ftp://127.0.0.1:8470/",
                          "mailto:a@b.c", "about:config", "", "   ", "127.0.0.1:8470/",
                          "/productdata/Tunic.exe", "view-source:http://127.0.0.1:8470/"}) {
    SCOPED_TRACE(url);
    EXPECT_EQ(ClassifyNavigation(url, kHome), NavigationAction::Refuse);
  }
}

TEST(StoreNavigation, SameOriginNeedsSchemeHostAndPort) {
  EXPECT_TRUE(SameOrigin("http://a.b/x", "http://A.B:80/y"));  // 80 is http's own port
  EXPECT_FALSE(SameOrigin("http://a.b/x", "https://a.b/x"));
  EXPECT_FALSE(SameOrigin("http://a.b:81/", "http://a.b/"));
  EXPECT_FALSE(SameOrigin("file:///x", "file:///x"));  // no host to share
  EXPECT_FALSE(SameOrigin("", ""));
}

}  // namespace
}  // namespace vestora
