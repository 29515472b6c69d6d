#pragma once
// Who may ask the server for what: the token every API request carries when
// the server has one, the page's own site as the only origin, and on a
// server without a token only host names that stand for this machine, so
// that a page of another site can neither print through a visitor's
// browser nor reach the server under a name of its own (DNS rebinding).

#include <string_view>

namespace sw {

// True when `authorization` (the header, or empty) is "Bearer TOKEN" with
// exactly `token`. The token is compared in time that does not depend on
// where it differs.
bool BearerTokenMatches(std::string_view authorization, std::string_view token);

// True when a request with these headers comes from the server's own page
// or from no page at all: no Origin, or an Origin of http://HOST where HOST
// is the request's Host; and no Sec-Fetch-Site of "cross-site".
bool SameSite(std::string_view origin, std::string_view host, std::string_view fetch_site);

// True when `host` (a Host header, with or without a port) names the
// loopback interface: localhost, 127.x.x.x or [::1].
bool LoopbackHost(std::string_view host);

}  // namespace sw
