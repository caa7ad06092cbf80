// The operations journal seen by its writers and readers: dated events with
// category codes, a level and a message, read back as pages filtered by
// category. Declared here so that every library above may journal through
// the extension dictionary; the implementation lives in data/.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/configuration/Type_DescripteurArticle.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/xml/FSSerialisationXml.h"

namespace ql {

// The field descriptor an extraction is asked for: the caller's records,
// values only (nothing in it is a pointer or a path to follow).
using TDescripteurExtraction = TypeDescripteurArticle;

using TCategoriesJournal = std::vector<String>;

// Levels the writers use for STATUT.
inline constexpr int32_t kStatutJournalInformation = 0;
inline constexpr int32_t kStatutJournalAvertissement = 1;
inline constexpr int32_t kStatutJournalErreur = 2;
// The category of the history of the controller's life and operations.
inline constexpr char16_t kCategorieJournalHistorique[] = u"HIST";
// The category of the security settings' changes.
inline constexpr char16_t kCategorieJournalSecurite[] = u"SECURITE";

// An event object written into its EVENT element (attribute "metainfo" and
// its own elements) whose text becomes the event's MESSAGE.
struct IEvenementJournal : virtual IFSSerialisableXml {
  static constexpr TGUID IID = QL_GUID("{F31F45F0-DE67-4F49-BD61-6D4B84B04619}");

  virtual String GetTexte() = 0;
};

// Replaces the paths a journal entry holds by folder codes.
struct IOffuscateur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B7D25E93-4A1C-4E8F-9263-0C5F7A18D4E2}");

  // Every text node at any depth below ANoeud's child elements.
  virtual void OffusquerDocument(TNoeudDOM ANoeud) = 0;
  virtual void OffusquerChaine(String& AChaine) = 0;
};

// Turns a journal file into a text of the fields a descriptor lists.
struct IExtracteurJournalEvenement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4E91C0A7-58D3-4B26-A1F9-7D3E62B5C810}");

  virtual String Extraire(StringView ACheminJournal, const TDescripteurExtraction& ADescripteur) = 0;
};

struct IAdminJournalEvenement : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5C0E8B7A-3F1D-4E62-9A57-2B8D41C6E903}");

  // Journalling never fails its caller: every failure is swallowed.
  virtual void AjouterEvenement(const TCategoriesJournal& ACategories, int32_t ANiveau, StringView AMessage) = 0;
  // The message is the event's text; the event writes itself into EVENT.
  virtual void AjouterEvenementObjet(const TCategoriesJournal& ACategories, int32_t ANiveau,
                                     const IPtr<IEvenementJournal>& AEvenement) = 0;
  // Nil clears.
  virtual void SetOffuscateur(const IPtr<IOffuscateur>& AOffuscateur) = 0;
  virtual void SetExtracteur(const IPtr<IExtracteurJournalEvenement>& AExtracteur) = 0;
  virtual String GetNomFichier() = 0;
  // The page's XML text, empty when there is no such page.
  virtual String GetJournalXml(const TCategoriesJournal& ACategories, int32_t APage) = 0;
  // The page: ROOT with JOURNALPRECEDENT, JOURNALSUIVANT and EVENTS; absent
  // when there is no such page. The node stays valid until the next page
  // request.
  virtual TNoeudDOM GetNoeudJournal(const TCategoriesJournal& ACategories, int32_t APage) = 0;
  // The extractor's text for the journal file, empty without an extractor.
  virtual String GetExtraction(const TDescripteurExtraction& ADescripteur) = 0;
  // "<*" + text + "*>".
  virtual String EncadrerTexte(StringView ATexte) = 0;
};

struct ISourceJournalEvenements : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9E4A2D61-7B3C-4F08-8C15-D36A0F2B7E48}");

  // A new document whose only child is the page's element (empty when there
  // is no such page).
  virtual TDocumentDOM GetDocumentJournal(const TCategoriesJournal& ACategories, int32_t APage) = 0;
  // A new document parsed from GetExtraction's text (empty when it does not
  // parse).
  virtual TDocumentDOM GetDocumentExtraction(const TDescripteurExtraction& ADescripteur) = 0;
};

}  // namespace ql
