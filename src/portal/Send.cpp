/*
 * Sends one exchange and waits for its status: it refuses while the program works offline, splits
 * host and port, connects through the exchange's root session, chooses POST or GET from the
 * target, and sends again after each credentials answer while the server answers 401 or the proxy
 * 407. Failures after connecting close the exchange; each fills errorText, and every path past the
 * offline check clears work-offline mode.
 */
#include "portal/Send.h"

#include "ids/LanguageResources.h"
#include "portal/HttpExchange.h"
#include "portal/PortalClient.h"

#include <string>

namespace tolva {

using platform::CredentialKind;

namespace {

// The port written after "host:", or 0 when there is no usable number.
int portNumber(std::string_view text) {
    // Reads leading digits up to the first other character: "8080/x" gives 8080, "abc" gives 0,
    // and anything past 65535 gives 0.
    int port = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        port = port * 10 + (c - '0');
        if (port > 65535)
            return 0;
    }
    return port;
}

// The request target: the object, without the host when the object begins with it.
std::string requestTarget(const HttpExchange& exchange) {
    std::size_t hostAt = exchange.object.find(exchange.host);
    std::size_t question = exchange.object.find('?');
    if (hostAt == std::string::npos || (question != std::string::npos && question <= hostAt))
        return exchange.object;
    return exchange.object.substr(hostAt + exchange.host.size());
}

void offerStoredCredentials(platform::HttpRequest& request, const StoredCredentials& stored) {
    for (CredentialKind kind : {CredentialKind::Proxy, CredentialKind::Server}) {
        // Each kind is offered only when both its user and password are stored.
        platform::Credentials credentials = stored.get(kind);
        if (!credentials.user.empty() && !credentials.password.empty())
            request.setCredentials(kind, credentials.user, credentials.password);
    }
}

} // namespace

Status Send(HttpExchange& exchange, PortalClient& client, const std::atomic<bool>* cancel) {
    if (client.workOffline().IsWorkOffline()) {
        exchange.failed = true;
        exchange.errorCode = HttpExchange::kWorkOfflineCode;
        return Error{"Nothing is sent while the program works offline."};
    }

    std::string target = requestTarget(exchange);
    std::string host = exchange.host;
    int port = exchange.port;
    std::size_t colon = host.find(':');
    // A ":port" in the host overrides the exchange's port, and gives 0 when it has no number; a
    // host starting with ":" is left whole.
    if (colon != std::string::npos && colon > 0) {
        port = portNumber(std::string_view(host).substr(colon + 1));
        host.resize(colon);
    }
    if (host.empty())
        host = client.host().host;

    auto connection =
        exchange.root
            ? exchange.root->connect(host, port)
            : Result<std::unique_ptr<platform::InternetConnection>>(Error{"Connection is not available"});
    if (!connection) {
        exchange.failed = true;
        exchange.errorText = connection.error();
        client.workOffline().SetWorkOffline(false);
        return Error{exchange.errorText};
    }
    exchange.connection = std::move(*connection);

    // "prefix?formdata"; a target whose first "/" stands at index 1 drops its first character.
    std::string prefix;
    std::string formData;
    // "servlet/my?F" posts F to "servlet/my", "/servlet/my?F" is a GET of the whole target, and a
    // target without "?" has no form data and is a GET.
    std::size_t question = target.find('?');
    if (question != std::string::npos) {
        formData = target.substr(question + 1);
        prefix = target.find('/') == 1 && question > 1 ? target.substr(1, question - 1)
                                                       : target.substr(0, question);
    }
    std::string headers = "Content-type: application/x-www-form-urlencoded\r\nContent-length: " +
                          std::to_string(formData.size()) + "\r\n\r\n";
    bool post = prefix == "servlet/my";

    // A POST goes to "servlet/my" alone; its form data travels in the body with the headers above.
    auto request =
        exchange.connection->openRequest(post ? "POST" : "GET", post ? "servlet/my" : target, cancel);
    if (!request) {
        exchange.errorText = client.strings().string(language_string::kRequestNotOpened);
        exchange.failed = true;
    } else {
        exchange.request = std::move(*request);
    }

    bool cancelled = false;
    int status = 0;
    while (!exchange.failed) {
        // Credentials are offered before every send, so those the dialog just stored are used on
        // the retry.
        offerStoredCredentials(*exchange.request, client.credentials());
        bool sent = post ? exchange.request->send(headers, formData) : exchange.request->send({}, {});
        if (!sent) {
            exchange.errorCode = exchange.request->lastFailure().code;
            exchange.errorText = "HTTP error:" + std::to_string(exchange.errorCode);
            exchange.failed = true;
            break;
        }
        status = exchange.request->status();
        // Any status but 401 or 407 ends the loop; one other than 200 fails below.
        if (status != 401 && status != 407)
            break;
        CredentialKind kind = status == 401 ? CredentialKind::Server : CredentialKind::Proxy;
        // No answer ends the loop as a cancel, without marking the exchange failed yet.
        auto answer = client.credentialsDialog().ask(kind, client.credentials().get(kind).user, cancel);
        if (!answer) {
            cancelled = true;
            break;
        }
        client.credentials().set(kind, std::move(*answer));
    }

    if (!exchange.failed) {
        if (cancelled) {
            exchange.errorText = client.strings().string(language_string::kAuthenticationCancelled);
            // The cancelled request keeps the 401 or 407 as its code.
            exchange.errorCode = status;
            exchange.failed = true;
        } else if (status != 200) {
            auto statusText = exchange.request->statusText();
            exchange.errorText = statusText ? "HTTP status: " + std::to_string(status) + "," + *statusText
                                            : std::string("HTTP status: unknown");
            exchange.errorCode = status;
            exchange.failed = true;
        }
    }
    // Only a failed exchange is closed here; on success the caller reads the body and closes it.
    if (exchange.failed)
        exchange.Close();
    client.workOffline().SetWorkOffline(false);
    if (!exchange.failed)
        return {};
    // An empty error text is replaced by one naming errorCode.
    return Error{exchange.errorText.empty()
                     ? "The request failed (error " + std::to_string(exchange.errorCode) + ")."
                     : exchange.errorText};
}

} // namespace tolva
