#include "controller/messagerie/bbee/TablesBBEE.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/IndexXi.h"
#include "framework/base/ComparaisonLocale.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql {

// ---- Senders

TXiExpediteur_Base* TXiExpediteur_Base::PreparerComparateurs(TXiExpediteur_Base* AXi) {
  TInfosChamps* champs = AXi->InfosChampsModifiables();
  champs->SetComparateurChamp(champs->GetInfoChamp(u"AdresseEMail"), ComparateurLoginsModeEtValeur());
  // Handing the table back lets a constructor run this inside a member initialiser, before the
  // index reads the field's comparer.
  return AXi;
}

namespace {

// The sort keys follow the system's locale order, so they hold only while no replacement string
// comparison is installed; with one, keys and comparer could disagree and the index would be
// searched in the wrong order.
bool ClesTriEnVigueurBBEE(const void*) { return RemplacantCompareString() == nullptr; }

// The sort key of a sender's address in the order of the field's comparer
// (ComparateurLoginsModeEtValeur: the comparison modes, then the clear
// values under them): the mode's code, then the clear address's key under
// that mode. None when the address cannot be read: the comparer then raises
// as it does. The clear text is wiped.
bool CleAdresseExpediteur(const void*, const void* AContenu, std::wstring& ACle) {
  const TypeLoginOffusque& adresse = static_cast<const TypeExpediteur*>(AContenu)->AdresseEMail;
  // Both secrets sit in a local object so that its destructor wipes them on every way out, whether
  // by success, an early return or an exception. ACle is written only on success.
  struct TClair {
    String Texte;
    std::wstring Cle;
    ~TClair() {
      EffacerTamponSecret(Texte);
      EffacerTamponSecret(Cle);
    }
  } clair;
  try {
    clair.Texte = adresse.GetValeur();
  } catch (const std::exception&) {
    return false;
  }
  // The flags must mirror the address's own modes: both set gives NORM_IGNORECASE |
  // NORM_IGNORENONSPACE, neither gives 0. Other flags would make keys equal where the comparer
  // sees a difference, or the reverse.
  uint32_t options = 0;
  if (adresse.ModeComparaison.Contient(coIgnoreCase)) options |= NORM_IGNORECASE;
  if (adresse.ModeComparaison.Contient(coIgnoreNonSpace)) options |= NORM_IGNORENONSPACE;
  if (!CleTriLocale(LOCALE_USER_DEFAULT, options, clair.Texte, clair.Cle)) return false;
  // The mode comes first because the comparer ranks by mode before text. Adding 1 turns code 0
  // into character 1, so the key does not begin with a null character.
  ACle.assign(1, static_cast<wchar_t>(CodeModeComparaison(adresse.ModeComparaison) + 1));
  ACle += clair.Cle;
  return true;
}

// The unique index of AdresseEMail, compared by the field's comparer, each
// entry keeping its address's sort key, so that placing a sender compares
// keys rather than restoring both clear addresses at each step.
TIndexComparaison_* CreerIndexAdresse(TCustomXi* AXi) {
  // The comparer is built from the table's field information as it stands now, so
  // PreparerComparateurs must already have run.
  std::unique_ptr<TComparateurChamps> champs =
      TComparateurChamps::CreerDepuisChamps({u"AdresseEMail"}, *AXi->GetInfosChamps());
  const TComparateurContenu_ comparateur{
      [](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
        return static_cast<const TComparateurChamps*>(AObjet)->ComparerArticles(A, B, ANiveau);
      },
      champs.get()};
  const TClesContenu_ cles{&CleAdresseExpediteur, &ClesTriEnVigueurBBEE, nullptr, false};
  // The field list is taken before the call below because that call moves champs away. The raw
  // pointer held by comparateur stays valid, since the move changes the owner and not the object,
  // and the index then keeps it alive through the shared pointer.
  std::vector<const TInfoChamp*> infos = champs->GetChamps();
  return TIndexComparaison_::CreerChampsEtComparateur(AXi, std::move(infos), comparateur,
                                                      std::shared_ptr<const void>(std::move(champs)),
                                                      TAuxDeclIndex::Fixe(true), nullptr, cles);
}

}  // namespace

TXiExpediteur_Base::TXiExpediteur_Base() : FIndexAdresse(CreerIndexAdresse(PreparerComparateurs(this))) {}

// The mode counts as well as the text: the same address held under another comparison mode is not
// a match.
uint32_t TXiExpediteur_Base::ChercherNumeroParAdresse(const TypeLoginOffusque& AAdresse) const {
  TypeExpediteur cle;
  cle.AdresseEMail = AAdresse;
  return FIndexAdresse.ChercherNumero(cle, 0);
}

// ---- Content keys

TXiCleChiffrement_Base* TXiCleChiffrement_Base::PreparerComparateurs(TXiCleChiffrement_Base* AXi) {
  TInfosChamps* champs = AXi->InfosChampsModifiables();
  champs->SetComparateurChamp(champs->GetInfoChamp(u"EmpreinteCleRecuperation"), ComparateurMotsDePasseModeEtValeur());
  return AXi;
}

// Members are initialised in their declared order, so the comparer is set after the first index
// and before the second. That is enough because the first holds only the sender number; an index
// over the fingerprint placed earlier would miss the comparer.
TXiCleChiffrement_Base::TXiCleChiffrement_Base(TXiExpediteur_Base* AExpediteurs)
    : FExpediteurs(AExpediteurs),
      FIndexExpediteur(CreerIndex(false, {u"NumeroExpediteur"})),
      FIndexEmpreinte(
          PreparerComparateurs(this)->CreerIndex(false, {u"NumeroExpediteur", u"EmpreinteCleRecuperation"})) {}

void TXiCleChiffrement_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroExpediteur", FExpediteurs, false);
}

// Level 1 on the two-field index ignores the blank fingerprint, so a sender with three keys gets
// all three numbers, ordered by fingerprint.
std::vector<uint32_t> TXiCleChiffrement_Base::NumerosParExpediteur(uint32_t ANumeroExpediteur) const {
  TypeCleChiffrement cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  return FIndexEmpreinte.ChercherNumeros(cle, 1);
}

// The index is not unique, so several records may share the same sender and fingerprint.
uint32_t TXiCleChiffrement_Base::ChercherNumero(uint32_t ANumeroExpediteur,
                                                const TypeMotDePasseOffusque& AEmpreinte) const {
  TypeCleChiffrement cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  cle.EmpreinteCleRecuperation = AEmpreinte;
  return FIndexEmpreinte.ChercherNumero(cle, 0);
}

// ---- Mails

namespace {

// The unique index of MessageId, compared by the field's comparer (the
// user's locale ignoring case), each entry keeping its MessageId's sort key
// made once (CleTriLocale under the same flags), so that placing a mail read
// from the store compares keys rather than folding and collating both texts
// at each step of the search.
TIndexComparaison_* CreerIndexMessageId(TCustomXi* AXi) {
  std::unique_ptr<TComparateurChamps> champs = TComparateurChamps::CreerDepuisChamps({u"MessageId"}, *AXi->GetInfosChamps());
  const TComparateurContenu_ comparateur{
      [](const void* AObjet, const void* A, const void* B, int32_t ANiveau) {
        return static_cast<const TComparateurChamps*>(AObjet)->ComparerArticles(A, B, ANiveau);
      },
      champs.get()};
  // NORM_IGNORECASE must stay in step with the comparer of MessageId, or entries would be placed
  // by one order and compared by another.
  const TClesContenu_ cles{
      [](const void*, const void* AContenu, std::wstring& ACle) {
        return CleTriLocale(LOCALE_USER_DEFAULT, NORM_IGNORECASE, static_cast<const TypeEmail*>(AContenu)->MessageId,
                            ACle);
      },
      &ClesTriEnVigueurBBEE, nullptr, false};
  std::vector<const TInfoChamp*> infos = champs->GetChamps();
  return TIndexComparaison_::CreerChampsEtComparateur(AXi, std::move(infos), comparateur,
                                                      std::shared_ptr<const void>(std::move(champs)),
                                                      TAuxDeclIndex::Fixe(true), nullptr, cles);
}

}  // namespace

TXiEmail_Base::TXiEmail_Base(TXiExpediteur_Base* AExpediteurs)
    : FExpediteurs(AExpediteurs),
      FIndexExpediteur(CreerIndex(false, {u"NumeroExpediteur"})),
      FIndexMessageId(CreerIndexMessageId(this)),
      FIndexNomExpediteur(CreerIndex(false, {u"NomExpediteur"})),
      FIndexExpediteurDate(CreerIndex(false, {u"NumeroExpediteur", u"!Date"})) {}

void TXiEmail_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroExpediteur", FExpediteurs, false);
}

std::vector<uint32_t> TXiEmail_Base::NumerosParExpediteur(uint32_t ANumeroExpediteur) const {
  TypeEmail cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  return FIndexExpediteurDate.ChercherNumeros(cle, 1);
}

// This reads the plain sender index, so unlike NumerosParExpediteur it promises no order by date.
std::vector<String> TXiEmail_Base::MessageIdsParExpediteur(uint32_t ANumeroExpediteur) const {
  std::vector<String> identifiants;
  TypeEmail cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  for (const uint32_t numero : FIndexExpediteur.ChercherNumeros(cle, 0))
    identifiants.push_back(Contenu(numero)->MessageId);
  return identifiants;
}

std::vector<String> TXiEmail_Base::MessageIdsParExpediteurEtDates(uint32_t ANumeroExpediteur, TDateTime ADateDebut,
                                                                  TDateTime ADateFin) const {
  // Truncating drops the time of day, and the end is pushed to the last millisecond of its day:
  // 45000.75 to 45001.25 becomes 45000.0 to about 45001.99999999.
  const TDateTime debut = std::trunc(ADateDebut);
  const TDateTime fin = std::trunc(ADateFin) + EncoderHeure(23, 59, 59, 999);
  std::vector<String> identifiants;
  TypeEmail cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  // The callback does not check the sender, so it relies on level 1 to keep the walk on that
  // sender's entries. It returns true even outside the window, so older mails are visited and
  // skipped.
  ParcourirDepuis(FIndexExpediteurDate, cle, 1, [&](uint32_t, const TypeEmail& AEmail) {
    if (AEmail.Date >= debut && AEmail.Date <= fin) identifiants.push_back(AEmail.MessageId);
    return true;
  });
  return identifiants;
}

// Case is ignored, so "ABC1" and "abc1" find the same mail.
uint32_t TXiEmail_Base::ChercherNumeroParMessageId(const String& AMessageId) const {
  TypeEmail cle;
  cle.MessageId = AMessageId;
  return FIndexMessageId.ChercherNumero(cle, 0);
}

// ---- Recipients

TXiDestinataire_Base* TXiDestinataire_Base::PreparerComparateurs(TXiDestinataire_Base* AXi) {
  TInfosChamps* champs = AXi->InfosChampsModifiables();
  champs->SetComparateurChamp(champs->GetInfoChamp(u"AdresseDestinataire"), ComparateurLoginsModeEtValeur());
  return AXi;
}

TXiDestinataire_Base::TXiDestinataire_Base(TXiEmail_Base* AEmails)
    : FEmails(AEmails),
      FIndexEmail(CreerIndex(false, {u"NumeroEmail"})),
      FIndexEmailAdresse(PreparerComparateurs(this)->CreerIndex(false, {u"NumeroEmail", u"AdresseDestinataire"})) {}

void TXiDestinataire_Base::DeclarerReferencements() { DeclarerReferencementSimple(u"NumeroEmail", FEmails, false); }

// The address is left blank and unused at level 1; the numbers come out in address order within
// the mail.
std::vector<uint32_t> TXiDestinataire_Base::NumerosParEmail(uint32_t ANumeroEmail) const {
  TypeDestinataire cle;
  cle.NumeroEmail = ANumeroEmail;
  return FIndexEmailAdresse.ChercherNumeros(cle, 1);
}

// Both fields are filled in, so the search uses level 0; the same address on another mail does not
// match.
uint32_t TXiDestinataire_Base::ChercherNumero(uint32_t ANumeroEmail, const TypeLoginOffusque& AAdresse) const {
  TypeDestinataire cle;
  cle.NumeroEmail = ANumeroEmail;
  cle.AdresseDestinataire = AAdresse;
  return FIndexEmailAdresse.ChercherNumero(cle, 0);
}

// ---- Secret questions

TXiQuestionSecrete_Base::TXiQuestionSecrete_Base(TXiExpediteur_Base* AExpediteurs)
    : FExpediteurs(AExpediteurs), FIndexExpediteur(CreerIndex(false, {u"NumeroExpediteur"})) {}

void TXiQuestionSecrete_Base::DeclarerReferencements() {
  DeclarerReferencementSimple(u"NumeroExpediteur", FExpediteurs, false);
}

// The index has a single field, so level 0 already covers the whole key.
std::vector<uint32_t> TXiQuestionSecrete_Base::NumerosParExpediteur(uint32_t ANumeroExpediteur) const {
  TypeQuestionSecrete cle;
  cle.NumeroExpediteur = ANumeroExpediteur;
  return FIndexExpediteur.ChercherNumeros(cle, 0);
}

}  // namespace ql
