// The character entities of HTML 4.01 and the process-wide table of them.
#pragma once

#include <memory>
#include <mutex>

#include "framework/objets/ClasseFinalisable.h"
#include "framework/texte/EntiteSgml.h"

namespace ql {

// The 252 character entities of HTML 4.01: the SGML four, the Latin-1 set,
// the symbols and Greek letters, and the special set. apos is not one of them.
class TEntitesHtml : public TEntitesSgml {
 public:
  TEntitesHtml();
};

// Holds the process-wide HTML table, made on first request and freed when
// the finalisable classes are finalised.
class TEntitesHtmlParDefaut : public TClasseFinalisable {
 public:
  // The process-wide table; callers do not free it.
  static TEntitesHtml& GetEntitesHtml();
  static void Finaliser();

 private:
  static inline std::mutex FVerrou;
  static inline std::unique_ptr<TEntitesHtml> FEntitesHtml;
};

}  // namespace ql
