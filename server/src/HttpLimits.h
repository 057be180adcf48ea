#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class ContentReader;
struct Request;
struct Response;
} // namespace httplib

namespace tolva::server {

// What the server reads of a request. The HTTP library limits a body only
// when it comes with a Content-Length; a body sent in chunks, or until the
// connection ends, it would read whole. So every body is read here, counted
// as it arrives, and reading stops at the limit of its address.

// A bookmark file is the largest body the portal takes; forms are small.
inline constexpr std::size_t kMaxBookmarkFile = 2u << 20;
inline constexpr std::size_t kMaxFormBody = 64u << 10;
// A body declared longer than its limit is still read to its end (and thrown
// away) up to this size, so that the client reads the refusal instead of a
// reset connection; anything longer ends the connection at once.
inline constexpr std::size_t kMaxDiscardedBody = 32u << 20;

// The limit of the bodies sent to a path.
std::size_t bodyLimit(std::string_view path);

// Why a request cannot be read safely, as its HTTP status and a text.
struct Refusal {
    int status;
    std::string text;
    // Whether unread bytes of the request may still be on their way.
    bool endsConnection = true;
};

// Looks at the request line and headers only: methods the portal does not
// serve, bodies on GET, transfer codings other than "chunked", framing that
// says two things at once (a request smuggled past a proxy), compressed
// bodies, and declared lengths beyond kMaxDiscardedBody.
std::optional<Refusal> framingRefusal(const httplib::Request& req);

// The Content-Length of a request whose framing passed, 0 without one.
std::uint64_t declaredLength(const httplib::Request& req);

// Reads the body into `body`, at most `limit` bytes; nothing when it was
// longer, broken off, or not a plain body (a multipart form).
std::optional<Refusal> readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                std::size_t limit, std::string& body);

// Answers with the refusal; when the request was not read to its end, the
// connection ends after the reply, so that what the client still sends of it
// is never read as the next request.
void refuse(httplib::Response& res, const Refusal& refusal);

} // namespace tolva::server
