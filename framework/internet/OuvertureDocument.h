// Handing a document or a link to the desktop's opener (xdg-open).
//
// Links open only for http, https and mailto; a document is an existing
// local file or folder named by an absolute path. Anything else is refused,
// so that text from outside data never opens another kind of target.
#pragma once

#include <functional>

#include "framework/base/Chaine.h"

namespace ql {

// True when the opener accepted ADocument: an http, https or mailto link, or
// an absolute path to an existing file or folder. AOperation: empty or
// "open" (the only operation the desktop's opener offers); any other answers
// false.
[[nodiscard]] bool OuvrirDocument(StringView ADocument, StringView AOperation = {});

// Nothing for a blank text (empty once trimmed). Otherwise opens the text,
// untrimmed, as a link; a text without a scheme ("www.example.org") opens as
// "http://" followed by the text. A link of another scheme (file:,
// javascript:...) opens nothing.
void OuvrirURL(StringView ATexte);

// What hands a checked document or link over: the desktop's opener, started
// detached, unless replaced (tests). True when it started.
using TOuvreurDocument = std::function<bool(const String& ADocument)>;
// Installs AOuvreur (an empty one restores the desktop's opener) and answers
// the one it replaces. Called on the main thread.
TOuvreurDocument DefinirOuvreurDocument(TOuvreurDocument AOuvreur);

}  // namespace ql
