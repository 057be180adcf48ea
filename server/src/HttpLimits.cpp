#include "HttpLimits.h"

#include "Reply.h"
#include "Text.h"

#include <httplib.h>

#include <memory>

namespace tolva::server {

namespace {

constexpr const char* kTextType = "text/plain; charset=utf-8";

bool isNamedNoCase(std::string_view text, std::string_view name) {
    return text.size() == name.size() && startsWithNoCase(text, name);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::size_t bodyLimit(std::string_view path) {
    return path.starts_with("/servlet/fav/") ? kMaxBookmarkFile : kMaxFormBody;
}

std::optional<Refusal> framingRefusal(const httplib::Request& req) {
    bool hasBody = req.method == "POST";
    if (!hasBody && req.method != "GET" && req.method != "HEAD")
        return Refusal{405, "The portal answers GET, HEAD and POST only"};

    std::size_t codings = req.get_header_value_count("Transfer-Encoding");
    std::size_t lengths = req.get_header_value_count("Content-Length");
    // Two framings at once are read one way here and maybe another way by a
    // proxy in front: the rest of the body would pass as a request of its own.
    if (codings > 1 || lengths > 1 || (codings == 1 && lengths == 1))
        return Refusal{400, "The request's length is given more than once"};
    if (codings == 1 && !isNamedNoCase(trimmed(req.get_header_value("Transfer-Encoding")), "chunked"))
        return Refusal{501, "The only transfer coding the portal reads is chunked"};

    std::optional<std::int64_t> length;
    if (lengths == 1) {
        length = parseInteger(trimmed(req.get_header_value("Content-Length")));
        if (!length || *length < 0)
            return Refusal{400, "The request's length is not a number"};
    }
    if (!hasBody) {
        // The library never reads a GET's body: it would be taken for the next request.
        if (codings == 1 || (length && *length > 0))
            return Refusal{400, "A " + req.method + " request carries no body"};
        return std::nullopt;
    }
    // A compressed body could unpack to any size; the program never sends one.
    if (req.has_header("Content-Encoding") &&
        !isNamedNoCase(trimmed(req.get_header_value("Content-Encoding")), "identity"))
        return Refusal{415, "The portal does not read compressed requests"};
    if (length && static_cast<std::uint64_t>(*length) > kMaxDiscardedBody)
        return Refusal{413, "The request is too large"};
    return std::nullopt;
}

std::uint64_t declaredLength(const httplib::Request& req) {
    auto length = parseInteger(trimmed(req.get_header_value("Content-Length")));
    return length && *length > 0 ? static_cast<std::uint64_t>(*length) : 0;
}

std::optional<Refusal> readBody(const httplib::Request& req, const httplib::ContentReader& reader,
                                std::size_t limit, std::string& body) {
    if (req.is_multipart_form_data())
        return Refusal{415, "The portal does not read multipart forms"};
    // A declared length is read to its end even when it is too long, so the
    // connection stays usable; anything else stops at the limit.
    bool declared = req.has_header("Content-Length");
    bool tooLong = false;
    bool read = reader([&](const char* data, std::size_t size) {
        if (!tooLong && body.size() + size <= limit) {
            body.append(data, size);
            return true;
        }
        tooLong = true;
        body.clear();
        return declared;
    });
    if (tooLong)
        return Refusal{413, "The request is too large", !declared || !read};
    if (!read)
        return Refusal{400, "The request's body is malformed or incomplete"};
    return std::nullopt;
}

void refuse(httplib::Response& res, const Refusal& refusal) {
    res.status = refusal.status;
    if (refusal.status == 405)
        res.set_header("Allow", "GET, HEAD, POST");
    if (!refusal.endsConnection) {
        res.set_content(errorReply(refusal.text), kTextType);
        return;
    }
    res.set_header("Connection", "close");
    // The library keeps a connection open unless a reply fails to go out: a
    // body provider that reports failure after handing over the whole text
    // makes it close the connection once the reply is on its way.
    auto text = std::make_shared<std::string>(errorReply(refusal.text));
    res.set_content_provider(
        text->size(), kTextType, [text](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset < text->size())
                sink.write(text->data() + offset, std::min(length, text->size() - offset));
            return false;
        });
}

} // namespace tolva::server
