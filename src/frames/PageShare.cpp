/*
 * Sends one page to the portal under a given user id and tells the user once the portal has taken
 * it. The constructor gives the object its own handle on the UI loop, points the reply sink at
 * that handle and hands the sink to the request. `share` starts a GET, and `onMessage` receives
 * the portal's reply message on that handle. While a share is in flight a new one is refused.
 */
#include "frames/PageShare.h"

#include "ids/LanguageResources.h"
#include "ids/Messages.h"
#include "portal/FavouritesRequests.h"
#include "portal/PortalRequest.h"
#include "portal/ReplySink.h"

namespace tolva {

PageShare::PageShare(Services services, std::string servletPath, platform::WindowId owner)
    : m_services(services), m_servletPath(std::move(servletPath)), m_owner(owner),
      m_self(m_services.loop.attach(*this)),
      m_sink(std::make_unique<ReplySink>(m_services.loop, m_services.messageBox, m_services.language)),
      m_request(std::make_unique<PortalRequest>(m_services.portal)) {
    m_sink->setWindow(m_self);
    m_request->SetSink(m_sink.get());
}

PageShare::~PageShare() {
    // The request goes first: its worker must not deliver to a sink that is gone.
    m_request.reset();
    m_sink.reset();
    m_services.loop.detach(m_self);
}

bool PageShare::share(std::string_view userId, const std::string& title, const std::string& url) {
    if (m_request->Busy())
        return false;
    // The title is kept because the notice is built only when the reply arrives, after this call
    // has returned.
    m_title = title;
    m_request->Start(m_servletPath, "GET", favourites_request::sharePage(userId, title, url),
                     kPortalReplyMessage, false);
    return true;
}

void PageShare::onMessage(platform::Message& message) {
    // A refusal was shown by the reply sink already.
    if (message.id != kPortalReplyMessage || m_request->Failed())
        return;
    // For the title "News", the text is "News " followed by the language's added-to-favourites
    // string.
    const std::string text = m_title + " " + m_services.language.string(language_string::kAddedToFavourites);
    m_services.messageBox.show(m_owner, text, m_services.language.string(language_string::kNoticeCaption),
                               platform::MessageBoxButtons::Ok, platform::MessageBoxIcon::Information);
}

} // namespace tolva
