#pragma once

#include <string>
#include <string_view>

namespace tolva::platform {

// How "save as" keeps the page shown: a page of markup as a web archive (MHTML), with its
// pictures and styles inside; anything else the view shows by itself (a picture, a text file)
// as the very bytes the server sent, which is what the user sees and expects in the file.
enum class PageSaveFormat { WebArchive, RawData };

// By the MIME type of the page's main resource; a page without one (made by the program) is
// markup.
PageSaveFormat pageSaveFormat(std::string_view mimeType);

// The file name the save dialog proposes: the page's title + ".mht" for an archive, the last
// part of the address's path for raw data (the title when the path has none), made safe to
// create as a download name is.
std::string suggestedSaveName(PageSaveFormat format, std::string_view title, std::string_view url);

} // namespace tolva::platform
