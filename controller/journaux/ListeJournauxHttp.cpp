/*
 * Keeps the journals of a server in a map keyed by name and ties their on/off state to elements of
 * the settings document. AjouterJournal lists a journal and applies the state saved for it, if
 * there is one; SauvegarderEtat rewrites that state from the journal's current one and writes the
 * file. Both find their elements by comparing names, under a node whose name is fixed at
 * construction. Public methods that touch the map first check that they run on the expected
 * sequence.
 */
#include "controller/journaux/ListeJournauxHttp.h"

#include "framework/configuration/PersistanceParametresApplicatif.h"
#include "framework/configuration/XMLUtils.h"

namespace ql {

namespace {

// The child element of that name: the name travels as an XPath variable.
TNoeudDOM EnfantNommeListeJournaux(const TNoeudDOM& AParent, StringView ANom) {
  // Only direct children are compared, and a quote in the name cannot alter the expression.
  return TXMLUtils::SelectionnerNoeud(AParent, u"*[name()=$nom]", {{"nom", StringVersUtf8(ANom)}});
}

// The code point at APosition (a surrogate pair read as one), and the
// number of code units it takes.
char32_t PointCodeListeJournaux(StringView ATexte, size_t APosition, size_t& ALongueur) {
  // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600 with length 2. A lone
  // surrogate comes back as itself with length 1, so the caller always moves forward.
  const char16_t c = ATexte[APosition];
  if (c >= 0xD800 && c <= 0xDBFF && APosition + 1 < ATexte.size()) {
    const char16_t suivant = ATexte[APosition + 1];
    if (suivant >= 0xDC00 && suivant <= 0xDFFF) {
      ALongueur = 2;
      return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (suivant - 0xDC00);
    }
  }
  ALongueur = 1;
  return c;
}

}  // namespace

// Comparing code units would put U+1F600, stored as D83D DE00, before U+FF5E; comparing code
// points puts it after.
bool TListeJournauxHttp::TOrdrePointsCode::operator()(StringView A, StringView B) const {
  size_t i = 0;
  size_t j = 0;
  while (i < A.size() && j < B.size()) {
    size_t la = 0;
    size_t lb = 0;
    const char32_t a = PointCodeListeJournaux(A, i, la);
    const char32_t b = PointCodeListeJournaux(B, j, lb);
    if (a != b) return a < b;
    i += la;
    j += lb;
  }
  // A prefix comes first: "ab" before "abc". Equal names give false both ways, as std::map needs
  // to treat them as one key.
  return i == A.size() && j < B.size();
}

TListeJournauxHttp::TListeJournauxHttp(IPtr<IPersistanceParametresApplicatif> APersistance,
                                       StringView AIdentifiantServeur)
    : TImplemente(true), FPersistance(std::move(APersistance)), FNomNoeud(u"LOGS_" + String(AIdentifiantServeur)) {}

IPtr<IAdministrationJournal> TListeJournauxHttp::GetJournal(StringView ANom) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The comparator is transparent, so the view is looked up without building a String.
  const auto it = FJournaux.find(ANom);
  return it == FJournaux.end() ? nullptr : it->second.Journal;
}

String TListeJournauxHttp::GetNomNoeudSauvegarde(StringView ANom) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto it = FJournaux.find(ANom);
  // An unknown name and a journal whose state is not kept both give an empty string.
  return it == FJournaux.end() ? String() : it->second.NomNoeudSauvegarde;
}

std::vector<IPtr<IAdministrationJournal>> TListeJournauxHttp::GetListe() {
  QL_VERIFIER_SEQUENCE(FSequence);
  std::vector<IPtr<IAdministrationJournal>> liste;
  liste.reserve(FJournaux.size());
  for (const auto& [nom, info] : FJournaux) liste.push_back(info.Journal);
  return liste;
}

bool TListeJournauxHttp::SauvegarderEtat(StringView ANom) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto it = FJournaux.find(ANom);
  // Having nothing to save counts as success; false comes only from the file write below.
  if (it == FJournaux.end() || it->second.NomNoeudSauvegarde.empty() || !FPersistance) return true;
  const TypeInfoJournal& info = it->second;
  // The server's node, found and made without building XPath from names.
  const TNoeudDOM racine = FPersistance->GetNodeRoot();
  TNoeudDOM noeud = EnfantNommeListeJournaux(racine, FNomNoeud);
  if (!noeud) noeud = TXMLUtils::AjouterNoeudFils(racine, FNomNoeud);
  TXMLUtils::AffecterAttribut(noeud, TPersistanceParametresApplicatif::kAttributVersion, u"1");
  // The old element goes first, so an "ACTIF" left from an earlier save cannot survive once the
  // journal is off.
  if (const TNoeudDOM ancien = EnfantNommeListeJournaux(noeud, info.NomNoeudSauvegarde)) {
    TXMLUtils::SupprimerNoeud(ancien);
  }
  const TNoeudDOM etat = TXMLUtils::AjouterNoeudFils(noeud, info.NomNoeudSauvegarde);
  // An inactive journal keeps an element without "ACTIF", which AjouterJournal reads as 0.
  if (info.Journal->GetActif()) TXMLUtils::AjouterNoeudTexte(etat, u"ACTIF", u"1");
  // The document in memory is already changed when a write fails.
  return FPersistance->EcrireFichier();
}

void TListeJournauxHttp::AjouterJournal(const IPtr<IAdministrationJournal>& AJournal, StringView ANomNoeud) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!AJournal) return;
  const String nom = AJournal->GetNom();
  // The first journal of a name wins; a later one is dropped along with its node name.
  if (FJournaux.contains(nom)) return;
  FJournaux.emplace(nom, TypeInfoJournal{AJournal, String(ANomNoeud)});
  if (ANomNoeud.empty() || !FPersistance) return;
  const TNoeudDOM noeud = EnfantNommeListeJournaux(FPersistance->GetNodeRoot(), FNomNoeud);
  const TNoeudDOM etat = noeud ? EnfantNommeListeJournaux(noeud, ANomNoeud) : TNoeudDOM();
  // Without a saved element the journal keeps the state it came with; an element without "ACTIF"
  // switches it off.
  if (etat) AJournal->SetActif(TXMLUtils::ValeurInt(etat, u"ACTIF", 0) > 0);
}

IPtr<IListeJournauxHttp> CreerListeJournauxHttp(const IPtr<IPersistanceParametresApplicatif>& APersistance,
                                                StringView AIdentifiantServeur) {
  return Creer<TListeJournauxHttp>(APersistance, AIdentifiantServeur);
}

}  // namespace ql
