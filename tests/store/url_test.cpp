#include "store/url.h"

#include <string>

#include <gtest/gtest.h>

namespace vestora {
namespace {

std::string pathOf(const std::string& url) {
  return ParseUrl(url).path;
}

TEST(ParseUrl, SplitsSchemeUserHostPortAndPath) {
  const UrlParts full = ParseUrl("HTTP://buyer:secret@shop.example:8080/dresses/a.zip?id=7");
  EXPECT_EQ(full.scheme, "http");
  EXPECT_EQ(full.user, "buyer:secret");
  EXPECT_EQ(full.host, "shop.example");
  EXPECT_EQ(full.port, 8080);
  EXPECT_EQ(full.path, "/dresses/a.zip?id=7");

  // The user part ends at the last "@" of the authority; an "@" in the path is no user part.
  const UrlParts at = ParseUrl("http://a@b@host/x@y");
  EXPECT_EQ(at.user, "a@b");
  EXPECT_EQ(at.host, "host");
  EXPECT_EQ(at.path, "/x@y");

  const UrlParts bare = ParseUrl("http://host");
  EXPECT_EQ(bare.user, "");
  EXPECT_EQ(bare.host, "host");
  EXPECT_EQ(bare.path, "/");

  // The authority also ends at a query.
  const UrlParts query = ParseUrl("http://host?q=1");
  EXPECT_EQ(query.host, "host");
  EXPECT_EQ(query.path, "/?q=1");
}

TEST(ParseUrl, SchemeDefaultsToHttpAndPathTakesTheRest) {
  const UrlParts noScheme = ParseUrl("/shop/list.txt");
  EXPECT_EQ(noScheme.scheme, "http");
  EXPECT_EQ(noScheme.host, "");
  EXPECT_EQ(noScheme.port, 80);
  EXPECT_EQ(noScheme.path, "/shop/list.txt");

  // Without "//" after the scheme there is no authority: the rest is path.
  const UrlParts noAuthority = ParseUrl("http:host/a");
  EXPECT_EQ(noAuthority.host, "");
  EXPECT_EQ(noAuthority.path, "/host/a");

  EXPECT_EQ(ParseUrl("").path, "/");
  EXPECT_EQ(ParseUrl("").scheme, "http");
}

TEST(ParseUrl, MissingOrInvalidPortTakesTheSchemeDefault) {
  EXPECT_EQ(ParseUrl("http://h/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:0/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:-8080/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:abc/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:65535/").port, 65535);
  EXPECT_EQ(ParseUrl("http://h:65536/").port, 80);
  // Far beyond int: no overflow, and not a wrapped-around port.
  EXPECT_EQ(ParseUrl("http://h:4294967376/").port, 80);
  EXPECT_EQ(ParseUrl("http://h:99999999999999999999999999/").port, 80);
  // The number ends at the first non-digit.
  EXPECT_EQ(ParseUrl("http://h:81x/").port, 81);

  EXPECT_EQ(ParseUrl("https://h/").port, 443);
  EXPECT_EQ(ParseUrl("ftp://h/").port, 21);
  EXPECT_EQ(ParseUrl("gopher://h/").port, 70);
  EXPECT_EQ(ParseUrl("mailto://h/").port, 0);
  EXPECT_EQ(ParseUrl("https://h:8443/").port, 8443);
}

TEST(ParseUrl, FileUrlWithoutHostIsLocalhost) {
  const UrlParts file = ParseUrl("file:///home/me/a.zip");
  EXPECT_EQ(file.scheme, "file");
  EXPECT_EQ(file.host, "localhost");
  EXPECT_EQ(file.path, "/home/me/a.zip");
  EXPECT_EQ(ParseUrl("file:/x").host, "localhost");
  EXPECT_EQ(ParseUrl("file://server/x").host, "server");
  EXPECT_EQ(ParseUrl("http:///x").host, "");
}

TEST(ParseUrl, CutsTheFragment) {
  EXPECT_EQ(pathOf("http://h/a/./b/../c.exe#frag"), "/a/c.exe");
  EXPECT_EQ(pathOf("http://h/a?x=1#frag?y"), "/a?x=1");
  // A "#" inside the authority cuts it too.
  const UrlParts cut = ParseUrl("http://host#:81/a");
  EXPECT_EQ(cut.host, "host");
  EXPECT_EQ(cut.port, 80);
  EXPECT_EQ(cut.path, "/");
}

TEST(ParseUrl, NormalisesThePath) {
  EXPECT_EQ(pathOf("http://h//a///b"), "/a/b");
  EXPECT_EQ(pathOf("http://h/a/./b"), "/a/b");
  EXPECT_EQ(pathOf("http://h/a/."), "/a");
  EXPECT_EQ(pathOf("http://h/a/./"), "/a/");
  EXPECT_EQ(pathOf("http://h/a/b/../c"), "/a/c");
  EXPECT_EQ(pathOf("http://h/a/b/c/../../d"), "/a/d");
  EXPECT_EQ(pathOf("http://h/a/b/.."), "/a");
  EXPECT_EQ(pathOf("http://h/a/b/../"), "/a/");
  EXPECT_EQ(pathOf("http://h/a/.."), "/");
  EXPECT_EQ(pathOf("http://h/."), "/");
  EXPECT_EQ(pathOf("http://h/a/"), "/a/");
  // Names that only look like dot segments stay.
  EXPECT_EQ(pathOf("http://h/.a/..b/.../c."), "/.a/..b/.../c.");
}

TEST(ParseUrl, NeverClimbsAboveTheRoot) {
  EXPECT_EQ(pathOf("http://h/../a"), "/a");
  EXPECT_EQ(pathOf("http://h/../../../etc/passwd"), "/etc/passwd");
  EXPECT_EQ(pathOf("http://h/a/../../b"), "/b");
  EXPECT_EQ(pathOf("http://h/.."), "/");
}

TEST(ParseUrl, KeepsTheQueryAsItIs) {
  EXPECT_EQ(pathOf("http://h/a/../b?p=/x/../y//z/./"), "/b?p=/x/../y//z/./");
  EXPECT_EQ(pathOf("http://h/a?b?c"), "/a?b?c");
  EXPECT_EQ(pathOf("http://h/?"), "/?");
}

TEST(ParseUrl, DropsWhiteSpaceOrTurnsInnerBlanksIntoPercent20) {
  const std::string text = "  http://h/my dress\t.zip ?a b \r\n";
  EXPECT_EQ(ParseUrl(text).path, "/mydress.zip?ab");
  EXPECT_EQ(ParseUrl(text, true).path, "/my%20dress.zip%20?a%20b");
  // Leading and trailing blanks never become "%20".
  EXPECT_EQ(ParseUrl("   http://h/a   ", true).path, "/a");
  EXPECT_EQ(ParseUrl("   http://h/a   ", true).scheme, "http");
  // Line breaks go, so no URL can carry one into a request.
  const UrlParts broken = ParseUrl("http://h/a\r\nX-Evil: 1", true);
  EXPECT_EQ(broken.path, "/aX-Evil:%201");
  EXPECT_EQ(ParseUrl("http://h o st/").host, "host");
}

}  // namespace
}  // namespace vestora
