// The URL API beyond the WPT data: errors, record accessors, origins, the
// state-override entry point used by URL Pattern, percent-encoding helpers,
// Punycode and hostile input.
#include <gtest/gtest.h>

#include <string>

#include "corvel/url.hpp"
#include "punycode.hpp"

namespace corvel {
namespace {

TEST(Url, ParsesAgainstABase) {
  const auto url = Url::parse("../a/./b?x=1#frag", "https://user:pw@Example.COM:8443/dir/sub/page");
  ASSERT_TRUE(url.has_value()) << url.error().message;
  EXPECT_EQ(url->href(), "https://user:pw@example.com:8443/dir/a/b?x=1#frag");
  EXPECT_EQ(url->scheme(), "https");
  EXPECT_EQ(url->protocol(), "https:");
  EXPECT_EQ(url->hostname(), "example.com");
  EXPECT_EQ(url->port_number(), 8443);
  EXPECT_EQ(url->effective_port(), 8443);
  EXPECT_EQ(url->query(), "x=1");
  EXPECT_EQ(url->fragment(), "frag");
  EXPECT_TRUE(url->has_credentials());
  EXPECT_EQ(url->origin(), "https://example.com:8443");
}

TEST(Url, ReportsErrorsWithoutThrowing) {
  for (const std::string_view bad :
       {"", "relative/path", "http://", "https://exa mple.com/", "http://[::1/", "http://host:65536/",
        "http://host:12a/", "http://xn--a/", "http://1.2.3.256/", "http://0x100000000/", "https://\xff\xfe/"}) {
    const auto url = Url::parse(bad);
    EXPECT_FALSE(url.has_value()) << bad;
    if (!url) {
      EXPECT_FALSE(url.error().message.empty());
    }
  }
  EXPECT_FALSE(Url::parse("a", "not a base").has_value());
}

TEST(Url, DistinguishesNullFromEmptyRecordFields) {
  const Url with_empty = Url::parse("https://h/p?#").value();
  EXPECT_EQ(with_empty.query(), "");
  EXPECT_EQ(with_empty.fragment(), "");
  EXPECT_EQ(with_empty.search(), "");
  EXPECT_EQ(with_empty.hash(), "");
  EXPECT_EQ(with_empty.href(), "https://h/p?#");

  const Url without = Url::parse("https://h/p").value();
  EXPECT_FALSE(without.query().has_value());
  EXPECT_FALSE(without.fragment().has_value());
  EXPECT_FALSE(without.port_number().has_value());
  EXPECT_EQ(without.effective_port(), 443);
}

TEST(Url, ComparesOrigins) {
  const Url app = Url::parse("https://zovudaveziva.example/").value();
  struct Case {
    std::string_view url;
    bool same;
  };
  for (const Case& c :
       {Case{"https://zovudaveziva.example/deep/path?q#f", true}, Case{"https://ZOVUDAVEZIVA.example:443/", true},
        Case{"http://zovudaveziva.example/", false}, Case{"https://zovudaveziva.example:8443/", false},
        Case{"https://www.zovudaveziva.example/", false}, Case{"blob:https://zovudaveziva.example/uuid", true},
        Case{"data:text/plain,x", false}}) {
    EXPECT_EQ(app.is_same_origin(Url::parse(c.url).value()), c.same) << c.url;
  }
  const Url opaque = Url::parse("data:,x").value();
  EXPECT_FALSE(opaque.is_same_origin(opaque));
  EXPECT_EQ(opaque.origin(), "null");
}

TEST(Url, EqualityCanIgnoreFragments) {
  const Url a = Url::parse("https://h/p?q#one").value();
  const Url b = Url::parse("https://H/p?q#two").value();
  EXPECT_FALSE(a.equals(b));
  EXPECT_TRUE(a.equals(b, true));
  EXPECT_TRUE(a.equals(Url::parse("https://h/./p?q#one").value()));
}

TEST(Url, HrefSetterReportsFailureAndKeepsTheUrl) {
  Url url = Url::parse("https://h/p").value();
  EXPECT_FALSE(url.set_href("::not a url").has_value());
  EXPECT_EQ(url.href(), "https://h/p");
  EXPECT_TRUE(url.set_href("wss://other:1/").has_value());
  EXPECT_EQ(url.href(), "wss://other:1/");
}

// Parsing a file URL turns its host "localhost" into the empty host; a
// protocol change to "file" does too, or the href would not read back as
// itself.
TEST(Url, ProtocolSetterToFileDropsTheHostLocalhost) {
  struct Case {
    const char* before;
    const char* after;
  };
  for (const Case& c : {Case{"wss://localhost//file", "file:////file"}, Case{"http://LocalHost/a?q#f", "file:///a?q#f"},
                        Case{"http://example.net/a", "file://example.net/a"}}) {
    Url url = Url::parse(c.before).value();
    url.set_protocol("file");
    EXPECT_EQ(url.href(), c.after) << c.before;
    EXPECT_EQ(Url::parse(url.href()).value().href(), c.after) << c.before;
  }
}

// The URL Pattern canonicalisation steps: a dummy record, maybe a scheme,
// one parser run with a state override, then one component read back.
TEST(Url, StateOverrideOnADummyRecord) {
  {
    Url dummy;
    ASSERT_TRUE(dummy.parse_with_state_override("Web+Demo:", UrlState::scheme_start).has_value());
    EXPECT_EQ(dummy.scheme(), "web+demo");
    // A special scheme cannot replace a non-special one: the parser stops
    // without failing and without a change.
    ASSERT_TRUE(dummy.parse_with_state_override("https:", UrlState::scheme_start).has_value());
    EXPECT_EQ(dummy.scheme(), "web+demo");
    EXPECT_FALSE(dummy.parse_with_state_override("1ab:", UrlState::scheme_start).has_value());
  }
  {
    Url dummy;
    dummy.assign_scheme("https");
    ASSERT_TRUE(dummy.parse_with_state_override("443", UrlState::port).has_value());
    EXPECT_EQ(dummy.port(), "");  // default port of the scheme
    ASSERT_TRUE(dummy.parse_with_state_override("8080", UrlState::port).has_value());
    EXPECT_EQ(dummy.port(), "8080");
    EXPECT_FALSE(dummy.parse_with_state_override("x", UrlState::port).has_value());
    EXPECT_FALSE(dummy.parse_with_state_override("70000", UrlState::port).has_value());
  }
  {
    Url dummy;
    dummy.assign_scheme("https");
    ASSERT_TRUE(dummy.parse_with_state_override("EXAMPLE.com", UrlState::hostname).has_value());
    EXPECT_EQ(dummy.hostname(), "example.com");
    EXPECT_FALSE(dummy.parse_with_state_override("a:1", UrlState::hostname).has_value());
    EXPECT_FALSE(dummy.parse_with_state_override("a b", UrlState::hostname).has_value());
  }
  {
    Url dummy;  // no scheme: not special, so the path keeps its first dot-less segment as given
    ASSERT_TRUE(dummy.parse_with_state_override("/-a b/../c", UrlState::path_start).has_value());
    EXPECT_EQ(dummy.pathname(), "/c");
  }
  {
    Url dummy;
    dummy.assign_opaque_path("");
    ASSERT_TRUE(dummy.parse_with_state_override("x y\x01", UrlState::opaque_path).has_value());
    EXPECT_EQ(dummy.pathname(), "x y%01");
  }
  {
    Url dummy;
    dummy.assign_query("");
    ASSERT_TRUE(dummy.parse_with_state_override("a b#c", UrlState::query).has_value());
    EXPECT_EQ(dummy.query(), "a%20b%23c");
    dummy.assign_fragment("");
    ASSERT_TRUE(dummy.parse_with_state_override("a b`", UrlState::fragment).has_value());
    EXPECT_EQ(dummy.fragment(), "a%20b%60");
  }
}

TEST(PercentEncoding, SetsAndRoundTrip) {
  struct Case {
    PercentEncodeSet set;
    std::string_view input;
    std::string_view encoded;
  };
  for (const Case& c : {
           Case{PercentEncodeSet::c0_control, "a b\x7f\xc3\xa9", "a b%7F%C3%A9"},
           Case{PercentEncodeSet::fragment, "a b<>`\"", "a%20b%3C%3E%60%22"},
           Case{PercentEncodeSet::query, "#'", "%23'"},
           Case{PercentEncodeSet::special_query, "#'", "%23%27"},
           Case{PercentEncodeSet::path, "?^{}/", "%3F%5E%7B%7D/"},
           Case{PercentEncodeSet::userinfo, "/:;=@[\\]|", "%2F%3A%3B%3D%40%5B%5C%5D%7C"},
           Case{PercentEncodeSet::component, "$%&+,", "%24%25%26%2B%2C"},
           Case{PercentEncodeSet::form_urlencoded, "!'()~*-._", "%21%27%28%29%7E*-._"},
       }) {
    const std::string encoded = percent_encode(c.input, c.set);
    EXPECT_EQ(encoded, c.encoded) << c.input;
    EXPECT_EQ(percent_decode(encoded), c.input);
  }
  EXPECT_EQ(percent_encode("a b", PercentEncodeSet::form_urlencoded, true), "a+b");
  EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
}

TEST(Idna, DomainToAsciiAndBack) {
  struct Case {
    std::string_view input;
    std::string_view ascii;
  };
  for (const Case& c : {Case{"Bücher.example", "xn--bcher-kva.example"}, Case{"faß.de", "xn--fa-hia.de"},
                        Case{"ＡＢＣ。com", "abc.com"}, Case{"xn--bcher-kva.example", "xn--bcher-kva.example"},
                        Case{"例え.テスト", "xn--r8jz45g.xn--zckzah"}}) {
    const auto ascii = domain_to_ascii(c.input);
    ASSERT_TRUE(ascii.has_value()) << c.input;
    EXPECT_EQ(*ascii, c.ascii);
  }
  EXPECT_EQ(domain_to_unicode("xn--bcher-kva.example"), "bücher.example");
  EXPECT_FALSE(domain_to_ascii("a\xe2\x80\x8d"
                               "b")
                   .has_value());  // ZWJ without a virama
  EXPECT_FALSE(domain_to_ascii("").has_value());
  // Strict mode adds the STD3 ASCII rules and DNS lengths.
  EXPECT_TRUE(domain_to_ascii("a_b.example").has_value());
  EXPECT_FALSE(domain_to_ascii("a_b.example", true).has_value());
  EXPECT_FALSE(domain_to_ascii(std::string(64, 'a') + ".example", true).has_value());
}

TEST(Punycode, SampleStringsRoundTrip) {
  // RFC 3492 section 7.1 samples (B) Chinese and (L) Japanese, plus a
  // mixed ASCII label.
  struct Case {
    std::u32string_view text;
    std::string_view encoded;
  };
  for (const Case& c : {Case{U"\u4ed6\u4eec\u4e3a\u4ec0\u4e48\u4e0d\u8bf4\u4e2d\u6587", "ihqwcrb4cv8a8dqg056pqjye"},
                        Case{U"3\u5e74B\u7d44\u91d1\u516b\u5148\u751f", "3B-ww4c5e180e575a65lsy2b"},
                        Case{U"b\u00fccher", "bcher-kva"}}) {
    EXPECT_EQ(punycode::encode(c.text), c.encoded);
    EXPECT_EQ(punycode::decode(c.encoded), std::u32string(c.text));
  }
  EXPECT_FALSE(punycode::decode("99999999999999").has_value());  // overflow
  EXPECT_FALSE(punycode::decode("a!").has_value());
}

TEST(Punycode, LongLabelsRoundTrip) {
  // Many distinct code points at scattered positions: the case the textbook
  // algorithms handle in quadratic time.
  std::u32string text;
  for (char32_t i = 0; i < 20000; ++i) {
    text.push_back(i % 3 == 0 ? U'a' + (i % 26) : 0x4E00 + (i * 7919) % 20000);
  }
  const auto encoded = punycode::encode(text);
  ASSERT_TRUE(encoded.has_value());
  EXPECT_EQ(punycode::decode(*encoded), text);
}

TEST(Url, HostileInputStaysBounded) {
  const std::string long_path = "https://h/" + std::string(1 << 20, 'a');
  EXPECT_EQ(Url::parse(long_path).value().pathname().size(), (1u << 20) + 1);

  std::string dots = "https://h";
  for (int i = 0; i < 100000; ++i) {
    dots += "/x/../..";
  }
  EXPECT_EQ(Url::parse(dots).value().href(), "https://h/");

  const std::string long_host = "https://" + std::string(1 << 20, 'a') + ".example/";
  EXPECT_EQ(Url::parse(long_host).value().hostname().size(), (1u << 20) + 8);

  std::string escapes = "https://h/?";
  for (int i = 0; i < 100000; ++i) {
    escapes += "%zz\xc3\xa9";
  }
  EXPECT_TRUE(Url::parse(escapes).has_value());

  EXPECT_FALSE(Url::parse("http://" + std::string(100000, '9') + "/").has_value());
  EXPECT_EQ(Url::parse("http://h:" + std::string(100000, '0') + "81/").value().port(), "81");
}

}  // namespace
}  // namespace corvel
