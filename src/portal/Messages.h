#pragma once

// The portal's reply messages (kPortalReplyMessage, kFramePortalReplyMessage)
// are numbered with every other window message.
#include "ids/Messages.h"
