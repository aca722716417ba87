/*
 * Tests build_app_context, which turns ProductSettings and an AssetSet into a shell::AppContext.
 * The tests pin the value of every section, compare the main window with fixture JSON, and check
 * the permission set derived from the app URL's host. They also check that bad settings come out
 * as ContextCreationError on the thread that builds. fixture_settings changes only app_url, so the
 * other settings are the defaults of ProductSettings.
 */
#include "app/context/build_app_context.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "app_context_tests_embedded.hpp"
#include "corvel/default_window_icon.hpp"

namespace corvel::app {
namespace {

// The settings of the build with the URL the fixture names, so the tests do
// not depend on how CORVEL_APP_URL was configured.
ProductSettings fixture_settings() {
  ProductSettings settings;
  settings.app_url = "https://zovudaveziva.example/";
  return settings;
}

TEST(BuildAppContext, FillsEverySection) {
  // The asset set is empty, which is why context.assets has no files below.
  const shell::AppContext context = build_app_context(fixture_settings(), shell::AssetSet{});

  EXPECT_EQ(context.identity.product_name, "Corvel Dirore");
  EXPECT_EQ(context.identity.version, "0.1.0");
  EXPECT_EQ(context.identity.identifier, "vud.izuvozudezir.ovazeru");

  ASSERT_EQ(context.windows.size(), 1u);
  EXPECT_EQ(context.windows[0].label, "main");

  const shell::SecuritySettings& security = context.security;
  // There is no content security policy, development policy or extra response header.
  EXPECT_FALSE(security.content_security_policy || security.development_content_security_policy ||
               security.extra_response_headers);
  EXPECT_TRUE(security.capabilities.empty());
  EXPECT_FALSE(security.keep_asset_csp_unchanged);
  EXPECT_FALSE(security.asset_protocol.enabled);
  EXPECT_TRUE(security.asset_protocol.allowed_paths.empty());
  EXPECT_EQ(security.bridge_pattern, shell::BridgePattern::direct);
  EXPECT_FALSE(security.freeze_prototype);
  EXPECT_FALSE(context.tray_icon);
  EXPECT_FALSE(context.publish_script_api_global);

  // Three separate parses of the same text.
  ASSERT_TRUE(context.build.frontend_url && context.build.development_url);
  EXPECT_EQ(context.build.frontend_url->href(), "https://zovudaveziva.example/");
  EXPECT_EQ(context.build.development_url->href(), "https://zovudaveziva.example/");
  EXPECT_EQ(std::get<Url>(context.windows[0].url).href(), "https://zovudaveziva.example/");

  const shell::PackagingSettings& packaging = context.packaging;
  EXPECT_TRUE(packaging.active);
  // The icons are listed in this exact order.
  EXPECT_EQ(packaging.icons, (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                                       "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_FALSE(packaging.publisher || packaging.homepage || packaging.copyright || packaging.category ||
               packaging.licence || packaging.licence_file || packaging.short_description ||
               packaging.long_description || packaging.resources || packaging.external_binaries ||
               packaging.file_associations);
  // On Windows, the WebView2 runtime is installed by downloading the bootstrapper, silently, and
  // downgrades are allowed.
  EXPECT_EQ(packaging.windows.webview_install.mode, shell::WebViewInstallMode::download_bootstrapper);
  EXPECT_TRUE(packaging.windows.webview_install.silent);
  EXPECT_TRUE(packaging.windows.allow_downgrades);
  EXPECT_FALSE(packaging.windows.certificate_thumbprint || packaging.windows.sign_command);

  EXPECT_TRUE(context.plugins.empty());
  EXPECT_EQ(context.package.name, "Corvel Dirore");
  // The version text "0.1.0" is parsed into major 0, minor 1 and patch 0, with both trailing
  // fields empty.
  EXPECT_EQ(context.package.version, (SemVer{0, 1, 0, {}, {}}));
  EXPECT_EQ(context.package.authors, "Corvel Dirore");
  EXPECT_EQ(context.package.description, "Corvel Dirore desktop shell \u2014 loads the production web app");
  EXPECT_EQ(context.package.package_name, "corvel-dirore-desktop");
  EXPECT_TRUE(context.extra_page_scripts.empty());

  ASSERT_TRUE(context.default_window_icon);
  EXPECT_EQ(context.default_window_icon->width, 32u);
  EXPECT_EQ(context.default_window_icon->height, 32u);
  // Four bytes per pixel: 32 × 32 × 4 = 4096 bytes.
  EXPECT_EQ(context.default_window_icon->pixels.size(), 32u * 32u * 4u);
  EXPECT_EQ(context.default_window_icon->pixels.data(), default_window_icon_pixels().data());  // not copied
  EXPECT_FALSE(context.app_icon);
  EXPECT_TRUE(context.assets.files().empty());
}

TEST(BuildAppContext, MainWindowMatchesTheFixture) {
  const shell::AppContext context = build_app_context(fixture_settings(), shell::AssetSet{});
  EXPECT_EQ(shell::to_json(context.windows[0]), testing::fixtures::main_window_json);
}

TEST(BuildAppContext, CarriesThePermissionSetForTheUrlsHost) {
  ProductSettings settings = fixture_settings();
  // A host with a port and a path checks that only the host name feeds the permission patterns.
  settings.app_url = "https://trade.example.org:8443/start";
  const shell::AppContext context = build_app_context(settings, shell::AssetSet{});
  const shell::AccessAuthority& access = context.access;
  // 11 manifests together allow 92 command keys.
  EXPECT_EQ(access.manifests().size(), 11u);
  EXPECT_EQ(access.allowed().size(), 92u);
  const auto& grants = access.allowed().find("plugin:window|title")->second;
  ASSERT_EQ(grants.size(), 4u);
  const char* const sources[] = {"https://trade.example.org/*", "https://www.trade.example.org/*",
                                 "https://api.trade.example.org/*"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(std::get<shell::RemotePattern>(grants[i + 1].context).source, sources[i]);
  }

  // The frontend's own origin is local and reaches the window's title, not its setter.
  const shell::OriginRules rules{context.build.frontend_url, {}};
  const shell::RequestOrigin page =
      shell::classify_origin(Url::parse("https://trade.example.org:8443/x").value(), rules);
  EXPECT_TRUE(page.is_local());
  // A local page in window main may read the title but is refused set_title.
  EXPECT_TRUE(access.check_command_access("plugin:window|title", "main", "main", page));
  EXPECT_FALSE(access.check_command_access("plugin:window|set_title", "main", "main", page));
}

TEST(BuildAppContext, TheBuildsOwnSettingsMakeAContext) {
  // The overload without settings uses the build's own product constants, so the values are
  // checked against product:: rather than literals.
  const shell::AppContext context = build_app_context(shell::AssetSet{});
  EXPECT_EQ(context.identity.identifier, product::identifier);
  EXPECT_EQ(context.windows[0].title, product::name);
  EXPECT_EQ(context.build.frontend_url->href(), Url::parse(product::app_url)->href());
}

// The context is built on a thread of its own at start; a bad setting must
// reach that thread's body as an error it can report, not end the process.
TEST(BuildAppContext, BadSettingsFailOnTheBuildingThread) {
  // Each case pairs one bad app_url or version with a piece of text the error message must
  // contain.
  struct Case {
    std::string_view app_url;
    std::string_view version;
    std::string_view message_part;
  };
  const Case cases[] = {
      {"", "0.1.0", "invalid production web application URL \"\""},
      {"not a url", "0.1.0", "invalid production web application URL \"not a url\""},
      {"zovudaveziva.example", "0.1.0", "\"zovudaveziva.example\""},
      {"https://", "0.1.0", "\"https://\""},
      {"https://exa mple.com/", "0.1.0", "\"https://exa mple.com/\""},
      {"mailto:desk@zovudaveziva.example", "0.1.0", "names no host"},
      {"https://zovudaveziva.example/", "0.1", "invalid version \"0.1\""},
      {"https://zovudaveziva.example/", "v0.1.0", "invalid version \"v0.1.0\""},
  };
  for (const Case& c : cases) {
    ProductSettings settings = fixture_settings();
    settings.app_url = c.app_url;
    settings.version = c.version;
    std::string report;
    // Only ContextCreationError is caught. Any other exception leaving a std::thread body calls
    // std::terminate and ends the whole test process.
    std::thread creation([&] {
      try {
        build_app_context(settings, shell::AssetSet{});
        // "no failure" contains none of the expected pieces, so a build that does not throw fails
        // the check below.
        report = "no failure";
      } catch (const ContextCreationError& error) {
        report = error.what();
      }
    });
    // join makes the thread's write to report visible before it is read.
    creation.join();
    EXPECT_NE(report.find(c.message_part), std::string::npos) << c.app_url << " " << c.version << ": " << report;
  }
}

}  // namespace
}  // namespace corvel::app
