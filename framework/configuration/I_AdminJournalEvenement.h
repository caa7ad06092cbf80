// The operations journal seen by its writers and readers: dated events with
// category codes, a level and a message, read back as pages filtered by
// category. Declared here so that every library above may journal through
// the extension dictionary; the implementation lives in data/.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"

namespace ql {

using TCategoriesJournal = std::vector<String>;

// Levels the writers use for STATUT.
inline constexpr int32_t kStatutJournalInformation = 0;
inline constexpr int32_t kStatutJournalAvertissement = 1;
inline constexpr int32_t kStatutJournalErreur = 2;

struct IAdminJournalEvenement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5C0E8B7A-3F1D-4E62-9A57-2B8D41C6E903}");

  // Journalling never fails its caller: every failure is swallowed.
  virtual void AjouterEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau, StringView AMessage) = 0;
  virtual String GetNomFichier() = 0;
  // The page's XML text, empty when there is no such page.
  virtual String GetJournalXml(const TCategoriesJournal& ACategories, int32_t APage) = 0;
  // The page: ROOT with JOURNALPRECEDENT, JOURNALSUIVANT and EVENTS; absent
  // when there is no such page. The node stays valid until the next page
  // request.
  virtual TNoeudDOM GetNoeudJournal(const TCategoriesJournal& ACategories, int32_t APage) = 0;
  // "<*" + text + "*>".
  virtual String EncadrerTexte(StringView ATexte) = 0;
};

struct ISourceJournalEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9E4A2D61-7B3C-4F08-8C15-D36A0F2B7E48}");

  // A new document whose only child is the page's element (empty when there
  // is no such page).
  virtual TDocumentDOM GetDocumentJournal(const TCategoriesJournal& ACategories, int32_t APage) = 0;
};

}  // namespace ql
