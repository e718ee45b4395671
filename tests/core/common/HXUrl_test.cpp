#include "HXUrl.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "url_round_trip.h"

// Reads the lazy state that the public API cannot show directly.
struct HXUrlInspector {
  static bool parsed(const HXUrl& url) { return url.parsed_; }
  static bool built(const HXUrl& url) { return url.built_; }
  static const std::string& text(const HXUrl& url) { return url.url_; }
  static const std::string& stored_path(const HXUrl& url) { return url.path_; }
};

namespace {

using KeyVals = std::vector<HXUrl::KeyVal>;

template <class Error, class Action>
std::string message_of(Action&& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

std::string parse_message(const std::string& text) {
  return message_of<HXUrl::parse_error>([&] { HXUrl(text).scheme(); });
}

std::string build_message(const HXUrl& url) {
  return message_of<HXUrl::build_error>([&] { url.str(); });
}

std::string printed(const HXUrl& url) {
  std::ostringstream out;
  url.output(out);
  return out.str();
}

// ---------------------------------------------------------------- examples

TEST(UrlExamples, HeaderExampleRunsAsWritten) {
  HXUrl url("HTTP://Example.com:80/a/./b?x=1");
  url.add_query("y", "2 3");
  EXPECT_EQ(url.str(), "http://example.com/a/b?x=1&y=2+3");
}

TEST(UrlExamples, ErrorsAreTheStandardKinds) {
  const std::invalid_argument& parse = HXUrl::parse_error("p");
  const std::runtime_error& build = HXUrl::build_error("b");
  EXPECT_STREQ(parse.what(), "p");
  EXPECT_STREQ(build.what(), "b");
}

// ---------------------------------------------------------------- defaults

TEST(UrlDefault, IsEmptyAndNeedsNoBuilding) {
  const HXUrl url;
  EXPECT_TRUE(HXUrlInspector::built(url));
  EXPECT_EQ(url.str(), "");
  EXPECT_EQ(url.scheme(), "");
  EXPECT_EQ(url.user_info(), "");
  EXPECT_EQ(url.host(), "");
  EXPECT_EQ(url.ip_version(), -1);
  EXPECT_EQ(url.port(), "");
  EXPECT_EQ(url.path(), "");
  EXPECT_TRUE(url.query().empty());
  EXPECT_EQ(url.fragment(), "");
  EXPECT_EQ(printed(url), "Url:{url()}");
}

TEST(UrlDefault, ParsedTextKeepsItsPortAndBuildsWithoutIt) {
  const HXUrl url("HTTP://My-Host:80/a/./b/../c");
  EXPECT_EQ(url.scheme(), "http");
  EXPECT_EQ(url.host(), "my-host");
  EXPECT_EQ(url.port(), "80");
  EXPECT_EQ(url.path(), "/a/c");
  EXPECT_EQ(url.str(), "http://my-host/a/c");
}

// ---------------------------------------------------------------- setters

TEST(UrlSetScheme, StoresLowerCase) {
  HXUrl url;
  EXPECT_EQ(url.scheme("Svn+SSH-2.0").scheme(), "svn+ssh-2.0");
}

TEST(UrlSetScheme, RefusesBadSchemesQuotingThem) {
  HXUrl url("ftp://h/");
  for (const char* bad : {"", "1a", "a b", "a_b", "-a", "\xC3"}) {
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.scheme(bad); }), std::string("Invalid scheme '") + bad + "'");
  }
  EXPECT_EQ(url.scheme(), "ftp");
}

TEST(UrlSetScheme, DropsAPortThatBecomesDefault) {
  HXUrl url("ftp://h:443/");
  url.scheme("HTTPS");
  EXPECT_EQ(url.port(), "");
  url.port(80);
  url.scheme("http");
  EXPECT_EQ(url.port(), "");
  url.port(443).scheme("http");
  EXPECT_EQ(url.port(), "443");
}

TEST(UrlSetPort, StoresValidPortsAndDropsDefaults) {
  HXUrl url("https://h/");
  EXPECT_EQ(url.port(0).port(), "0");
  EXPECT_EQ(url.port("65535").port(), "65535");
  EXPECT_EQ(url.port(443).port(), "");
  EXPECT_EQ(url.port("80").port(), "80");
  url.scheme("http");
  EXPECT_EQ(url.port(), "");  // 80 is now the default
  EXPECT_EQ(url.port(8080).port(), "8080");
}

TEST(UrlSetPort, RefusesBadPortsQuotingThem) {
  HXUrl url("http://h:81/");
  for (const char* bad : {"", "080", "65536", "8a", "-1", " 1", "100000"}) {
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.port(bad); }), std::string("Invalid port '") + bad + "'");
  }
  EXPECT_EQ(url.port(), "81");
}

TEST(UrlSetHost, DetectsTheKindOfAddress) {
  HXUrl url;
  url.host("192.168.0.1", 6);
  EXPECT_EQ(url.ip_version(), 4);
  url.host("::1");
  EXPECT_EQ(url.host(), "::1");
  EXPECT_EQ(url.ip_version(), 6);
  url.host("2001:DB8:0:0:0:0:0:1", 4);
  EXPECT_EQ(url.host(), "2001:db8::1");
  EXPECT_EQ(url.ip_version(), 6);
  url.host("My-Host", 6);
  EXPECT_EQ(url.host(), "my-host");
  EXPECT_EQ(url.ip_version(), 0);
  url.host("abc", 7);
  EXPECT_EQ(url.host(), "abc");
  EXPECT_EQ(url.ip_version(), 7);
  url.host("10.0.0.1", 7);
  EXPECT_EQ(url.ip_version(), 4);
  url.host("");
  EXPECT_EQ(url.host(), "");
  EXPECT_EQ(url.ip_version(), -1);
  url.host("1.2", 200);  // a version byte above 127 is kept as a signed byte
  EXPECT_EQ(url.ip_version(), -56);
}

TEST(UrlSetHost, RefusesEachKindWithItsMessage) {
  HXUrl url("http://keep/");
  auto refusal = [&](const std::string& host, unsigned char ip_v = 0) {
    return message_of<HXUrl::parse_error>([&] { url.host(host, ip_v); });
  };
  EXPECT_EQ(refusal("999.1.1.1"), "Invalid IPv4 address '999.1.1.1'");
  EXPECT_EQ(refusal("1.2.3"), "Invalid IPv6 address '1.2.3'");
  EXPECT_EQ(refusal("cafe"), "Invalid IPv6 address 'cafe'");
  EXPECT_EQ(refusal("1::2::3"), "Invalid IPv6 address '1::2::3'");
  EXPECT_EQ(refusal("xyz", 7), "Invalid IPvFuture address 'xyz'");
  EXPECT_EQ(refusal("a b"), "Invalid host 'a b'");
  EXPECT_EQ(refusal("user@h"), "Invalid host 'user@h'");
  EXPECT_EQ(refusal("h%41"), "Invalid host 'h%41'");
  EXPECT_EQ(url.host(), "keep");
  EXPECT_EQ(url.ip_version(), 0);
}

TEST(UrlSetLimits, AcceptTheLimitAndRefuseOneByteMore) {
  HXUrl url;
  const std::string host253 = std::string(252, 'h') + "x";
  EXPECT_EQ(url.host(host253).host(), host253);
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.host(host253 + "x"); }),
            "Host is longer than 253 characters '" + host253 + "x'");

  const std::string s256(256, 'u');
  EXPECT_EQ(url.user_info(s256).user_info(), s256);
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.user_info(s256 + "!"); }),
            "User info is longer than 256 characters '" + s256 + "!'");
  EXPECT_EQ(url.fragment(s256).fragment(), s256);
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.fragment(s256 + "!"); }),
            "Fragment is longer than 256 characters '" + s256 + "!'");

  const std::string path8000 = "/" + std::string(7999, 'p');
  EXPECT_EQ(url.path(path8000).path(), path8000);
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.path(path8000 + "q"); }),
            "Path is longer than 8000 characters '" + path8000 + "q'");
  EXPECT_EQ(url.user_info(), s256);
}

TEST(UrlSetPath, StoresTheNormalFormUnchecked) {
  HXUrl url;
  EXPECT_EQ(url.path("/a/./b/../c d%zz").path(), "/a/c d%zz");
  EXPECT_EQ(url.path("x/..").path(), "");
}

TEST(UrlSetters, CheckTheArgumentBeforeParsingPendingText) {
  HXUrl url("not a url:");
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.scheme("1"); }), "Invalid scheme '1'");
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.port("x"); }), "Invalid port 'x'");
  EXPECT_FALSE(HXUrlInspector::parsed(url));
  EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.host("h"); }), "Scheme in 'not a url:' is invalid");
}

TEST(UrlSetters, UnchangedValueLeavesTheTextAlone) {
  HXUrl url;
  url.host("").path("./").path("..").user_info("").fragment("").set_query(KeyVals{});
  EXPECT_TRUE(HXUrlInspector::built(url));
  url.host("h").host("H");
  EXPECT_FALSE(HXUrlInspector::built(url));
}

TEST(UrlSetters, ChangedValueRebuildsTheText) {
  HXUrl url("http://h/p");
  EXPECT_EQ(url.str(), "http://h/p");
  url.fragment("f").user_info("u").port(81).path("/q");
  EXPECT_EQ(url.str(), "http://u@h:81/q#f");
}

TEST(UrlQueryAccess, IndexesWithinRangeOnly) {
  HXUrl url;
  EXPECT_EQ(message_of<std::out_of_range>([&] { url.query(0); }), "Invalid Url query index (0)");
  EXPECT_EQ(message_of<std::out_of_range>([&] { url.set_query(0); }), "Invalid Url query index (0)");
  EXPECT_TRUE(HXUrlInspector::built(url));  // the refused accessor left the text alone
  url.add_query("a", "1").add_query("b");
  EXPECT_EQ(url.query(1), HXUrl::KeyVal("b", ""));
  EXPECT_EQ(message_of<std::out_of_range>([&] { url.set_query(5); }), "Invalid Url query index (5)");
}

TEST(UrlQueryAccess, ChangesThroughReferencesReachTheText) {
  HXUrl url("http://h/?a=1");
  EXPECT_EQ(url.str(), "http://h/?a=1");
  url.set_query(0).val("2");
  EXPECT_EQ(url.str(), "http://h/?a=2");
  url.set_query().push_back(HXUrl::KeyVal("b", "x y"));
  EXPECT_EQ(url.str(), "http://h/?a=2&b=x+y");
  url.set_query(KeyVals{{"c"}});
  EXPECT_EQ(url.str(), "http://h/?c");
  url.add_query(HXUrl::KeyVal("d").key("e"));
  EXPECT_EQ(url.str(), "http://h/?c&e");
}

TEST(UrlQueryAccess, KeyValsCompareKeyAndValue) {
  EXPECT_EQ(HXUrl::KeyVal("k"), HXUrl::KeyVal("k", ""));
  EXPECT_NE(HXUrl::KeyVal("k", "v"), HXUrl::KeyVal("k", "w"));
  EXPECT_NE(HXUrl::KeyVal("k", "v"), HXUrl::KeyVal("K", "v"));
}

// ---------------------------------------------------------------- parser

TEST(UrlParse, EmptyTextClearsWithoutBuilding) {
  HXUrl url("http://h/");
  url.host();
  url = "";
  EXPECT_EQ(url.ip_version(), -1);
  EXPECT_EQ(url.host(), "");
  EXPECT_TRUE(HXUrlInspector::built(url));
  EXPECT_EQ(url.str(), "");
}

TEST(UrlParse, AcceptsTextUpTo8000Bytes) {
  const std::string longest = "/" + std::string(7999, 'a');
  EXPECT_EQ(HXUrl(longest).path(), longest);
  EXPECT_EQ(parse_message(longest + "a"), "URI is longer than 8000 characters");
}

TEST(UrlParse, FindsTheSchemeBeforeAnyDelimiter) {
  const HXUrl ab("a:b");
  EXPECT_EQ(ab.scheme(), "a");
  EXPECT_EQ(ab.path(), "b");
  EXPECT_EQ(ab.ip_version(), -1);
  EXPECT_EQ(parse_message("1a:b"), "Scheme in '1a:b' is invalid");
  EXPECT_EQ(parse_message(":b"), "Scheme in ':b' is invalid");
  const HXUrl rooted("/a:b");
  EXPECT_EQ(rooted.scheme(), "");
  EXPECT_EQ(rooted.path(), "/a:b");
  const HXUrl query_only("?x=1");
  EXPECT_EQ(query_only.path(), "");
  EXPECT_EQ(query_only.query(), (KeyVals{{"x", "1"}}));
  const HXUrl fragment_only("#f");
  EXPECT_EQ(fragment_only.fragment(), "f");
  EXPECT_EQ(fragment_only.path(), "");
  EXPECT_EQ(HXUrl("Urn.X-1+2:y").scheme(), "urn.x-1+2");
}

TEST(UrlParse, NeedsTwoSlashesForAnAuthority) {
  const HXUrl one("http:/p");
  EXPECT_EQ(one.host(), "");
  EXPECT_EQ(one.ip_version(), -1);
  EXPECT_EQ(one.path(), "/p");
  const HXUrl two("//h/p");
  EXPECT_EQ(two.scheme(), "");
  EXPECT_EQ(two.host(), "h");
  EXPECT_EQ(two.path(), "/p");
  const HXUrl empty_host("file:///etc/x");
  EXPECT_EQ(empty_host.host(), "");
  EXPECT_EQ(empty_host.ip_version(), 0);
  EXPECT_EQ(empty_host.path(), "/etc/x");
  EXPECT_EQ(empty_host.str(), "file:/etc/x");
}

TEST(UrlParse, SplitsEveryComponent) {
  const HXUrl url("http://u@h:81/p?q#f");
  EXPECT_EQ(url.scheme(), "http");
  EXPECT_EQ(url.user_info(), "u");
  EXPECT_EQ(url.host(), "h");
  EXPECT_EQ(url.ip_version(), 0);
  EXPECT_EQ(url.port(), "81");
  EXPECT_EQ(url.path(), "/p");
  EXPECT_EQ(url.query(), (KeyVals{{"q"}}));
  EXPECT_EQ(url.fragment(), "f");
  const HXUrl decoded("s://us%65r:p%40ss@h?#%41");
  EXPECT_EQ(decoded.user_info(), "user:p@ss");
  EXPECT_EQ(decoded.path(), "");
  EXPECT_TRUE(decoded.query().empty());
  EXPECT_EQ(decoded.fragment(), "A");
}

TEST(UrlParse, ChecksThePort) {
  EXPECT_EQ(parse_message("http://h:"), "Port '' in 'http://h:' is invalid");
  EXPECT_EQ(parse_message("http://h:080"), "Port '080' in 'http://h:080' is invalid");
  EXPECT_EQ(parse_message("http://h:65536/"), "Port '65536' in 'http://h:65536/' is invalid");
  EXPECT_EQ(parse_message("http://h:1:2"), "Port '1:2' in 'http://h:1:2' is invalid");
  EXPECT_EQ(HXUrl("http://h:0").port(), "0");
  EXPECT_EQ(HXUrl("http://h:65535?").port(), "65535");
}

TEST(UrlParse, ReadsIpv6Literals) {
  const HXUrl url("http://[::1]:80/");
  EXPECT_EQ(url.host(), "::1");
  EXPECT_EQ(url.ip_version(), 6);
  EXPECT_EQ(url.port(), "80");
  const HXUrl trailing("http://[::1]x:80/");
  EXPECT_EQ(trailing.host(), "::1");
  EXPECT_EQ(trailing.port(), "");
  EXPECT_EQ(HXUrl("//[2001:DB8:0:0::1]").host(), "2001:db8::1");
  EXPECT_EQ(parse_message("http://[::1/"), "Missing ] in 'http://[::1/'");
  EXPECT_EQ(parse_message("http://[::1/]"), "Missing ] in 'http://[::1/]'");
  EXPECT_EQ(parse_message("http://[::g]/"), "Host address in 'http://[::g]/' is invalid");
  EXPECT_EQ(parse_message("http://[]/"), "Host address in 'http://[]/' is invalid");
  EXPECT_EQ(parse_message("http://[1:2:3]/"), "IPv6 [1:2:3] is invalid");
  EXPECT_EQ(parse_message("http://[1:2::3:]/"), "IPv6 [1:2::3] is invalid");
  EXPECT_EQ(parse_message("http://[::1]:x/"), "Port 'x' in 'http://[::1]:x/' is invalid");
}

TEST(UrlParse, ReadsIpvFutureLiterals) {
  const HXUrl seven("http://[v7.ab:cd]/");
  EXPECT_EQ(seven.host(), "ab:cd");
  EXPECT_EQ(seven.ip_version(), 7);
  EXPECT_EQ(HXUrl("//[vF.x]").ip_version(), 15);
  const HXUrl empty("//[v1.]:8");
  EXPECT_EQ(empty.host(), "");
  EXPECT_EQ(empty.ip_version(), 1);
  EXPECT_EQ(empty.port(), "8");
  EXPECT_EQ(parse_message("//[v12.x]"), "Host address in '//[v12.x]' is invalid");
  EXPECT_EQ(parse_message("//[v.x]"), "Host address in '//[v.x]' is invalid");
  EXPECT_EQ(parse_message("//[v1]"), "Host address in '//[v1]' is invalid");
  EXPECT_EQ(parse_message("//[v]"), "Host address in '//[v]' is invalid");
  EXPECT_EQ(parse_message("//[v1.a%41]"), "Host address in '//[v1.a%41]' is invalid");
}

TEST(UrlParse, ConvertsIpvFutureBodiesOfKnownVersions) {
  const HXUrl name("//[v0.AB]");
  EXPECT_EQ(name.host(), "ab");
  EXPECT_EQ(name.ip_version(), 0);
  const HXUrl v6("//[v6.0:0::1]");
  EXPECT_EQ(v6.host(), "::1");
  EXPECT_EQ(v6.ip_version(), 6);
  EXPECT_EQ(parse_message("//[v6.ab]"), "IPv6 [ab] is invalid");
  const HXUrl v4("//[v4.AB:cd]");
  EXPECT_EQ(v4.host(), "AB:cd");
  EXPECT_EQ(v4.ip_version(), 4);
}

TEST(UrlParse, ReadsRegisteredNamesAndDottedDigits) {
  const HXUrl loose("http://999.999.999.999/");
  EXPECT_EQ(loose.host(), "999.999.999.999");
  EXPECT_EQ(loose.ip_version(), 4);
  const HXUrl short_digits("http://1.2.3/");
  EXPECT_EQ(short_digits.ip_version(), 0);
  EXPECT_EQ(HXUrl("HTTP://My-Host/").host(), "my-host");
  EXPECT_EQ(parse_message("http://a@b@c/"), "Host address in 'http://a@b@c/' is invalid");
  EXPECT_EQ(parse_message("http://h%41/"), "Host address in 'http://h%41/' is invalid");
  EXPECT_EQ(parse_message("http://a b@h/"), "User info in 'http://a b@h/' is invalid");
  EXPECT_EQ(HXUrl("http://@h").user_info(), "");
}

TEST(UrlParse, DecodesThenNormalisesThePath) {
  EXPECT_EQ(HXUrl("http://h/a%2Fb/../c").path(), "/a/c");
  EXPECT_EQ(HXUrl("x/%2E%2E/y").path(), "y");
  EXPECT_EQ(HXUrl("http://h/%C3%A9%00").path(), std::string("/\xC3\xA9\0", 4));
  EXPECT_EQ(parse_message("http://h/a b"), "Path '/a b' in 'http://h/a b' is invalid");
  EXPECT_EQ(parse_message("a b"), "Path 'a b' in 'a b' is invalid");
  EXPECT_EQ(parse_message("http://h/%zz"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("http://h/%4"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("http://h/%4g"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("http://h/%"), "Invalid percent encoding");
  EXPECT_EQ(HXUrl("/%2532%7e%7E").path(), "/%32~~");  // decoded once, either case
}

TEST(UrlParse, SplitsQueriesAtAmpersandAndSemicolon) {
  EXPECT_EQ(HXUrl("?a=1&b=2;c").query(), (KeyVals{{"a", "1"}, {"b", "2"}, {"c", ""}}));
  EXPECT_EQ(HXUrl("?k=v=w").query(), (KeyVals{{"k", "v=w"}}));
  EXPECT_EQ(HXUrl("?a+b=c%2Bd").query(), (KeyVals{{"a b", "c+d"}}));
  EXPECT_EQ(HXUrl("?a=1&").query(), (KeyVals{{"a", "1"}, {""}}));
  EXPECT_EQ(HXUrl("?a=1&&b=2").query(), (KeyVals{{"a", "1"}, {""}, {"b", "2"}}));
  EXPECT_EQ(HXUrl("?=").query(), (KeyVals{{""}}));
  EXPECT_EQ(HXUrl("?/a?b=:@").query(), (KeyVals{{"/a?b", ":@"}}));
  EXPECT_TRUE(HXUrl("http://h/?").query().empty());
  EXPECT_EQ(parse_message("?a b=1"), "Query key 'a b' in '?a b=1' is invalid");
  EXPECT_EQ(parse_message("?a=1 2"), "Query value '1 2' in '?a=1 2' is invalid");
  EXPECT_EQ(parse_message("?a=%g0"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("?a=1&k%"), "Invalid percent encoding");
}

TEST(UrlParse, ChecksTheFragment) {
  EXPECT_EQ(HXUrl("#a?b/c").fragment(), "a?b/c");
  EXPECT_EQ(parse_message("x#a#b"), "Fragment 'a#b' in 'x#a#b' is invalid");
  EXPECT_EQ(parse_message("#%"), "Invalid percent encoding");
}

TEST(UrlParse, ReportsTheFirstFailureInOrder) {
  EXPECT_EQ(parse_message("1a://a b@h:x/ b"), "Scheme in '1a://a b@h:x/ b' is invalid");
  EXPECT_EQ(parse_message("s://a b@h:x/ b"), "User info in 's://a b@h:x/ b' is invalid");
  EXPECT_EQ(parse_message("s://h!h]:x/ b"), "Host address in 's://h!h]:x/ b' is invalid");
  EXPECT_EQ(parse_message("s://h:x/ b"), "Port 'x' in 's://h:x/ b' is invalid");
  EXPECT_EQ(parse_message("s://h/ b?a b#c d"), "Path '/ b' in 's://h/ b?a b#c d' is invalid");
  // The fragment's bytes are checked while scanning, the query's entries later.
  EXPECT_EQ(parse_message("s://h/?a b#c d"), "Fragment 'c d' in 's://h/?a b#c d' is invalid");
  EXPECT_EQ(parse_message("s://%zz@[1:2:3]/"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("s://[1:2:3]/%zz"), "IPv6 [1:2:3] is invalid");
  EXPECT_EQ(parse_message("s://h/%zz?a b"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("?a=%zz&b c"), "Invalid percent encoding");
  EXPECT_EQ(parse_message("?a=1&b c=%zz"), "Query key 'b c' in '?a=1&b c=%zz' is invalid");
  EXPECT_EQ(parse_message("?a b#%zz"), "Query key 'a b' in '?a b#%zz' is invalid");
}

TEST(UrlParse, FailureStoresNothing) {
  HXUrl url("http://h/old");
  url.path();
  url = "http://h/new path";
  EXPECT_THROW(url.path(), HXUrl::parse_error);
  EXPECT_FALSE(HXUrlInspector::parsed(url));
  EXPECT_EQ(HXUrlInspector::stored_path(url), "/old");
}

// ---------------------------------------------------------------- builder

TEST(UrlBuild, EncodesEachComponentWithItsOwnRules) {
  HXUrl url;
  url.scheme("s").host("h").user_info("u@x").path("/a b?c").fragment("f g#");
  EXPECT_EQ(url.str(), "s://u%40x@h/a%20b%3Fc#f%20g%23");
  url.set_query(KeyVals{{"a b", "1+1=2"}, {"x=y", ";"}});
  EXPECT_EQ(url.str(), "s://u%40x@h/a%20b%3Fc?a+b=1%2B1=2&x%3Dy=%3B#f%20g%23");
  url.path(std::string("/\xC3%\x01\x7F[]", 7));
  EXPECT_EQ(url.str(), "s://u%40x@h/%C3%25%01%7F%5B%5D?a+b=1%2B1=2&x%3Dy=%3B#f%20g%23");
  url.set_query(KeyVals{{"&;=/?:@", "&;=#%"}});
  EXPECT_EQ(url.str(), "s://u%40x@h/%C3%25%01%7F%5B%5D?%26%3B%3D/?:@=%26%3B=%23%25#f%20g%23");
}

TEST(UrlBuild, WritesQueriesWithAmpersandsAndBareKeys) {
  EXPECT_EQ(HXUrl("?k=&z").str(), "?k&z");
  EXPECT_EQ(HXUrl("?a=1;b=2").str(), "?a=1&b=2");
  EXPECT_EQ(HXUrl("?a%2Bb=c+d").str(), "?a%2Bb=c+d");
}

TEST(UrlBuild, LeavesOutDefaultPortsOnly) {
  EXPECT_EQ(HXUrl("http://h:80/").str(), "http://h/");
  EXPECT_EQ(HXUrl("https://h:443/").str(), "https://h/");
  EXPECT_EQ(HXUrl("http://h:443/").str(), "http://h:443/");
  EXPECT_EQ(HXUrl("ftp://h:80/").str(), "ftp://h:80/");
}

TEST(UrlBuild, WritesEachKindOfHost) {
  HXUrl url;
  EXPECT_EQ(url.host("::1").str(), "//[::1]");
  EXPECT_EQ(url.host("ab:cd", 7).str(), "//[v7.ab:cd]");
  EXPECT_EQ(url.host("ab:cd", 10).str(), "//[va.ab:cd]");
  EXPECT_EQ(url.host("1.2", 200).str(), "//[vffffffc8.1.2]");
  EXPECT_EQ(url.host("10.1.2.3").str(), "//10.1.2.3");
  EXPECT_EQ(url.host("Name").port(8).str(), "//name:8");
}

TEST(UrlBuild, RefusesComponentsWithoutTextForm) {
  HXUrl url;
  url.user_info("u").port(1);
  EXPECT_EQ(build_message(url), "User info defined, but host is empty");
  url.user_info("");
  EXPECT_EQ(build_message(url), "Port defined, but host is empty");
  EXPECT_EQ(build_message(HXUrl("urn:isbn:1")), "The first segment of the relative path can't contain ':'");
  EXPECT_EQ(build_message(HXUrl("./a:b")), "The first segment of the relative path can't contain ':'");
  EXPECT_EQ(HXUrl("a/b:c").str(), "a/b:c");
  HXUrl relative("http://h/");
  relative.path("p");
  EXPECT_EQ(build_message(relative), "Path must start with '/' when host is not empty");
  HXUrl keys("?a");
  keys.add_query("");
  EXPECT_EQ(build_message(keys), "A query entry has no key");
  keys.set_query(0).key("");
  EXPECT_EQ(build_message(keys), "First query entry has no key");
  EXPECT_EQ(build_message(HXUrl("?a=1&")), "A query entry has no key");
}

TEST(UrlBuild, RefusalKeepsTheTextAndFlags) {
  HXUrl url("http://h/ok");
  EXPECT_EQ(url.str(), "http://h/ok");
  url.add_query("");
  EXPECT_THROW(url.str(), HXUrl::build_error);
  EXPECT_EQ(HXUrlInspector::text(url), "http://h/ok");
  EXPECT_TRUE(HXUrlInspector::parsed(url));
  EXPECT_FALSE(HXUrlInspector::built(url));
  url.set_query(0).key("k");
  EXPECT_EQ(url.str(), "http://h/ok?k");
}

// ---------------------------------------------------------------- printer

TEST(UrlPrint, WritesTheTextAndEveryComponent) {
  EXPECT_EQ(printed(HXUrl("http://u@h:81/p?a=1&b#f")),
            "Url:{url(http://u@h:81/p?a=1&b#f) scheme(http) user_info(u) host(h) IPv(0) port(81) path(/p) "
            "query(<key(a) val(1)> <key(b) val()>)fragment(f) }");
  EXPECT_EQ(printed(HXUrl("a:b")), "Url:{url(a:b) scheme(a) path(b)}");
  EXPECT_EQ(printed(HXUrl("file:///x%20y?k=a+b")), "Url:{url(file:/x%20y?k=a+b) scheme(file) host() IPv(0) path(/x y) "
                                                   "query(<key(k) val(a b)>)}");
  EXPECT_EQ(printed(HXUrl("//[v7.ab]")), "Url:{url(//[v7.ab]) host(ab) IPv(7)}");
}

TEST(UrlPrint, FailsBeforeWritingAnything) {
  std::ostringstream out;
  EXPECT_THROW(HXUrl("a b:").output(out), HXUrl::parse_error);
  EXPECT_THROW(HXUrl("?a=1&").output(out), HXUrl::build_error);
  EXPECT_EQ(out.str(), "");
}

// ---------------------------------------------------------------- lazy state

TEST(UrlLazy, ConstructionKeepsTextUnchecked) {
  HXUrl url("not a url:");
  EXPECT_FALSE(HXUrlInspector::parsed(url));
  EXPECT_EQ(HXUrlInspector::text(url), "not a url:");
}

TEST(UrlLazy, BadTextFailsAtEveryUseUntilReplaced) {
  HXUrl url("not a url:");
  const std::string message = "Scheme in 'not a url:' is invalid";
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.scheme(); }), message);
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.query(); }), message);
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.str(); }), message);
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { printed(url); }), message);
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.add_query("k"); }), message);
    EXPECT_EQ(message_of<HXUrl::parse_error>([&] { url.set_query(); }), message);
  }
  url.str("a:b");
  EXPECT_EQ(url.path(), "b");
  url = "not a url:";
  EXPECT_THROW(url.host(), HXUrl::parse_error);
  url.clear();
  EXPECT_EQ(url.host(), "");
  EXPECT_EQ(url.str(), "");
}

TEST(UrlLazy, ParsesOnceAndRebuildsEveryTime) {
  HXUrl url("HTTP://H/");
  EXPECT_EQ(url.host(), "h");
  EXPECT_TRUE(HXUrlInspector::parsed(url));
  EXPECT_FALSE(HXUrlInspector::built(url));
  EXPECT_EQ(HXUrlInspector::text(url), "HTTP://H/");
  EXPECT_EQ(url.str(), "http://h/");
  EXPECT_EQ(HXUrlInspector::text(url), "http://h/");
  EXPECT_FALSE(HXUrlInspector::built(url));
}

TEST(UrlLazy, NewTextKeepsOldComponentsUntilParsed) {
  HXUrl url("http://old/");
  url.host();
  url.str("http://new/");
  EXPECT_FALSE(HXUrlInspector::parsed(url));
  EXPECT_EQ(url.host(), "new");
}

TEST(UrlCopy, UnparsedSourceHandsOverTextAndFlags) {
  const HXUrl source("HTTP://H/x");
  HXUrl copy(source);
  EXPECT_FALSE(HXUrlInspector::parsed(copy));
  EXPECT_EQ(HXUrlInspector::text(copy), "HTTP://H/x");
  EXPECT_EQ(copy.host(), "h");
  EXPECT_FALSE(HXUrlInspector::parsed(source));

  HXUrl bad_source("bad url:");
  HXUrl assigned;
  assigned = bad_source;
  EXPECT_THROW(assigned.host(), HXUrl::parse_error);
}

TEST(UrlCopy, ParsedSourceHandsOverComponents) {
  HXUrl source("http://h/p");
  source.add_query("k", "v");
  HXUrl target("ftp://other/");
  target = source;
  EXPECT_TRUE(HXUrlInspector::parsed(target));
  EXPECT_EQ(HXUrlInspector::text(target), "ftp://other/");  // stale text is not copied
  EXPECT_EQ(target.str(), "http://h/p?k=v");
  source.set_query(0).val("changed");
  EXPECT_EQ(target.query(0).val(), "v");  // deep copy
}

TEST(UrlCopy, MovesCarryTheSameState) {
  HXUrl parsed("http://h/p?a");
  parsed.host();
  HXUrl moved(std::move(parsed));
  EXPECT_EQ(moved.str(), "http://h/p?a");
  HXUrl unparsed("s:x");
  HXUrl target;
  target = std::move(unparsed);
  EXPECT_FALSE(HXUrlInspector::parsed(target));
  EXPECT_EQ(target.path(), "x");
  HXUrl cleared;
  cleared.clear();
  HXUrl from_cleared(cleared);
  EXPECT_TRUE(HXUrlInspector::built(from_cleared));
  EXPECT_EQ(from_cleared.str(), "");
}

TEST(UrlCopy, SelfAssignmentChangesNothing) {
  HXUrl url("http://h/p?a=1");
  url.query();
  HXUrl& same = url;
  url = same;
  EXPECT_EQ(url.query(), (KeyVals{{"a", "1"}}));
  url = std::move(same);
  EXPECT_EQ(url.str(), "http://h/p?a=1");
}

// ---------------------------------------------------------------- round trip

TEST(UrlRoundTrip, HoldsForRealisticUrls) {
  for (const char* text :
       {"http://user:pa%20ss@Example.COM:8080/a/b/../c;x?q=1&r=a+b&s=%26#frag", "https://[2001:DB8::1]:443/",
        "//[::FFFF:10.0.0.1]/x", "ftp://10.0.0.1:21/pub/%7Euser/", "mailto:joe@example.com", "a/b?x=%3D%3B#y%20",
        "http://h/?=1", "s://[vA.x:y]/p", "file:///etc/hosts", "?a=1;b=2&c", "#only", "/a/./b/.", "",
        "http://h:80/", "s://u@[::]:1?%2B=%2B"}) {
    EXPECT_EQ(hxtest::url_round_trip_failure(text), "") << text;
  }
}

TEST(UrlRoundTrip, HoldsForGeneratedTexts) {
  // Texts assembled from URL pieces by a fixed linear congruential sequence.
  const char* pieces[] = {"http:", "s:",  "//",   "u@",  "h",   "H",   "[::1]", "[v7.a]", ":80", ":1",  "/",
                          "a",     "..",  ".",    "?",   "#",   "&",   ";",     "=",      "+",   "%41", "%2F",
                          "%20",   "%2B", "1.2.3.4", "@", ":",  "%3A", "%C3",   "~",      "!",   "$"};
  std::uint32_t state = 12345;
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int count = 1 + static_cast<int>((state >> 8) % 10);
    for (int k = 0; k < count; ++k) {
      state = state * 1664525u + 1013904223u;
      text += pieces[(state >> 16) % (sizeof(pieces) / sizeof(pieces[0]))];
    }
    state = state * 1664525u + 1013904223u;
    ASSERT_EQ(hxtest::url_round_trip_failure(text), "") << text;
  }
}

}  // namespace
