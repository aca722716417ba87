#pragma once
// Which navigation stays in the window and which goes out.
//
//   http(s), new window:  a link the user opens in a new window gets a shell
//                         window for the application's own origins and the
//                         default browser for any other site; a script's
//                         popup gets a shell window whatever its site.
//   http(s), in place:    a user's click on a link in the top-level document
//                         to a site outside the application's own origins
//                         goes to the default browser; everything else
//                         (redirects, the page's script, frames, reloads,
//                         history) proceeds: sign-in flows depend on it. In
//                         a popup showing another site (a sign-in or payment
//                         page), the user's clicks stay in the popup too:
//                         that site's pages link among themselves.
//   mailto:, tel:         the system's handler; the page stays.
//   file:, javascript:, data: and other schemes that reach local files or
//                         run script: refused at the top level of a remote
//                         page; frames and the application's own pages keep
//                         the engine's own rules.
//   about:, blob: and the shell's internal scheme: proceed.
//   any other scheme:     the system's handler, once the user confirms.
//   a target that is no URL: refused.

#include "navigation/app_origins.hpp"
#include "navigation/navigation.hpp"

namespace corvel::shell::navigation {

NavigationDecision decide_navigation(const NavigationRequest& request, const AppOrigins& own);

}  // namespace corvel::shell::navigation
