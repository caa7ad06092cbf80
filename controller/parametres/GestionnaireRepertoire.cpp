/*
 * Maps folder codes to paths and translates texts between the two forms, |CODE|/file and
 * /folder/file. Two indexes describe the same folders: FParCode holds the full entry by code,
 * FParChemin holds path and code pairs for the search by path, and adding or removing a folder
 * must change both. The constructor loads the settings node through the same adding methods, with
 * saving turned off. FDrives collects the leading separators met, which tell
 * RemplacerCheminsParBalises where a path may begin.
 */
#include "controller/parametres/GestionnaireRepertoire.h"

#include <utility>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/configuration/XMLUtils.h"
#include "framework/serialisation/formateurs/FormateurXml.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

constexpr char16_t kSeparateurRepertoire = u'/';

[[noreturn]] void LeverRepertoireCodeInconnu() {
  throw Exception(ChargerChaineRessource(GestionnaireRepertoire_RS_CodeInconnu));
}

// Whether AMotif is written at APosition of ATexte, letter case aside (one
// code unit at a time).
bool BaliseSansCasseA(StringView ATexte, size_t APosition, StringView AMotif) {
  // APosition must not exceed the size of ATexte, since the subtraction is unsigned and would
  // wrap.
  if (ATexte.size() - APosition < AMotif.size()) return false;
  for (size_t i = 0; i < AMotif.size(); ++i) {
    const char16_t a = ATexte[APosition + i];
    const char16_t b = AMotif[i];
    if (a != b && platform::MinusculeCaractere(a) != platform::MinusculeCaractere(b)) return false;
  }
  return true;
}

// ATexte with every occurrence of AMotif (letter case aside) replaced by
// ARemplacement; false when there is none.
bool RemplacerBaliseSansCasse(String& ATexte, StringView AMotif, StringView ARemplacement) {
  // An empty pattern would match everywhere without moving the position forward, and the loop
  // below would not end.
  if (AMotif.empty()) return false;
  String resultat;
  bool remplace = false;
  size_t position = 0;
  // The result is built apart and the scan resumes after the match in the source, so inserted text
  // is never searched again, even if it contains the pattern.
  while (position < ATexte.size()) {
    if (BaliseSansCasseA(ATexte, position, AMotif)) {
      resultat += ARemplacement;
      position += AMotif.size();
      remplace = true;
    } else {
      resultat += ATexte[position++];
    }
  }
  if (remplace) ATexte = std::move(resultat);
  return remplace;
}

}  // namespace

TGestionnaireRepertoire::TGestionnaireRepertoire(IPtr<IPersistanceParametresApplicatif> APersistance)
    : TImplemente(true), FPersistance(std::move(APersistance)) {
  Charger();
}

// Code LOG gives |LOG|.
String TGestionnaireRepertoire::Balise(StringView ACode) { return Format(u"|%s|", ACode); }

// The drive is "/" for a path that starts with the separator and empty for any other.
String TGestionnaireRepertoire::DriveDeChemin(StringView AChemin) {
  return !AChemin.empty() && AChemin.front() == kSeparateurRepertoire ? String(1, kSeparateurRepertoire) : String();
}

void TGestionnaireRepertoire::AjouterRepertoire(StringView ACode, StringView ACategorie, StringView AChemin,
                                                bool ASansSauvegarde) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeInfosRepertoire infos;
  infos.Code = String(ACode);
  infos.Categorie = String(ACategorie);
  infos.PathAbsolu = String(AChemin);
  // One trailing separator is dropped, because the translations add or expect it after the folder.
  // The root "/" thus becomes an empty path, while its drive, taken from AChemin, stays "/"; |R|/x
  // still expands to /x.
  if (!infos.PathAbsolu.empty() && infos.PathAbsolu.back() == kSeparateurRepertoire) infos.PathAbsolu.pop_back();
  infos.Drive = DriveDeChemin(AChemin);
  // A known code is replaced, not merged: its old pair leaves FParChemin first, found by the
  // stored path and code, and its alternative paths are lost with the old entry.
  if (const auto ancien = FParCode.find(ACode); ancien != FParCode.end()) {
    FParChemin.erase({ancien->second.PathAbsolu, ancien->second.Code});
    FParCode.erase(ancien);
  }
  if (!infos.Drive.empty()) FDrives.Add(infos.Drive);
  FParChemin.insert({infos.PathAbsolu, infos.Code});
  // The key is copied out so that infos can be moved whole into the map; the FParChemin pair above
  // had to be made before that move.
  String code = infos.Code;
  FParCode.emplace(std::move(code), std::move(infos));
  if (!ASansSauvegarde) Sauvegarder();
}

void TGestionnaireRepertoire::GererRepertoiresAlternatif(StringView ACode, std::span<const String> AAlternatifs,
                                                         bool ASansSauvegarde) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The folder must already have been added. The given list replaces the previous one, so an empty
  // list removes all the alternatives.
  const auto entree = FParCode.find(ACode);
  if (ACode.empty() || entree == FParCode.end()) LeverRepertoireCodeInconnu();
  entree->second.PathAbsoluAlternatif.assign(AAlternatifs.begin(), AAlternatifs.end());
  if (!ASansSauvegarde) Sauvegarder();
}

void TGestionnaireRepertoire::SupprimerRepertoire(StringView ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (const auto entree = FParCode.find(ACode); entree != FParCode.end()) {
    FParChemin.erase({entree->second.PathAbsolu, entree->second.Code});
    FParCode.erase(entree);
  }
  // The settings are saved even when the code was unknown.
  Sauvegarder();
}

String TGestionnaireRepertoire::GetChemin(StringView ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto entree = FParCode.find(ACode);
  // An unknown code gives an empty path, the same answer as for a folder stored with an empty
  // path.
  return entree != FParCode.end() ? entree->second.PathAbsolu : String();
}

std::vector<String> TGestionnaireRepertoire::GetCheminsAlternatifs(StringView ACode) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto entree = FParCode.find(ACode);
  return entree != FParCode.end() ? entree->second.PathAbsoluAlternatif : std::vector<String>();
}

String TGestionnaireRepertoire::GetBaliseCategorie(StringView ACategorie) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // When several folders share the category, the first in the order of FParCode wins.
  for (const auto& [code, infos] : FParCode) {
    if (MemeTexte(infos.Categorie, ACategorie)) return Balise(code);
  }
  return String();
}

String TGestionnaireRepertoire::ExtraireCode(StringView ATexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ATexte.size() < 2) return String();
  // The search starts at 1 to pass the opening bar, which is assumed and not checked: in |LOG|/x
  // the closing bar is at 4, so the code is the 3 characters from 1. Without a closing bar the
  // result is empty.
  const size_t fin = ATexte.find(u'|', 1);
  return fin == StringView::npos ? String() : String(ATexte.substr(1, fin - 1));
}

String TGestionnaireRepertoire::RemplacerBalisesParChemins(StringView ATexte) {
  QL_VERIFIER_SEQUENCE(FSequence);
  String resultat(ATexte);
  for (const auto& [code, infos] : FParCode) {
    // The separator is part of the pattern, so a tag at the very end of the text stays as it is.
    // With LOG at /data/log, |log|/x becomes /data/log/x. The loop stops at the first code found:
    // all its occurrences are replaced, and tags of other codes are left.
    if (RemplacerBaliseSansCasse(resultat, Balise(code) + kSeparateurRepertoire,
                                 infos.PathAbsolu + kSeparateurRepertoire))
      break;
  }
  return resultat;
}

String TGestionnaireRepertoire::RemplacerCheminsParBalises(StringView ATexte, bool AAvecRacine) {
  QL_VERIFIER_SEQUENCE(FSequence);
  String resultat(ATexte);
  for (const String& drive : FDrives) {
    // Each occurrence of the drive is tried as the start of a folder. After a replacement the
    // search goes on from the next character: with LOG at /data/log, /data/log/x becomes |LOG|/x,
    // and the remaining "/" is then tried in turn.
    for (size_t position = resultat.find(drive); position != String::npos;
         position = resultat.find(drive, position + 1)) {
      // Walked backwards so that, with folders sorted by path, /data/log is tried before its
      // prefix /data and the deepest folder gives the tag.
      for (auto dossier = FParChemin.rbegin(); dossier != FParChemin.rend(); ++dossier) {
        const auto& [chemin, code] = *dossier;
        // The lookup is used without a test: it relies on every pair of FParChemin having its
        // entry in FParCode.
        const TypeInfosRepertoire& infos = FParCode.find(code)->second;
        if (!infos.Drive.empty() && infos.Drive != drive) continue;
        // An empty folder would be found everywhere, its placeholder
        // inserted before the drive over and over.
        if (chemin.empty() || resultat.compare(position, chemin.size(), chemin) != 0) continue;
        const auto precedent = std::next(dossier);
        // In a reverse walk, next is the entry sorted just before. If it has the same path, two
        // codes share the folder, and with AAvecRacine the tag becomes that of kCodeRacine instead
        // of the code met first.
        const bool racine = AAvecRacine && precedent != FParChemin.rend() && MemeTexte(precedent->first, chemin);
        resultat.replace(position, chemin.size(), Balise(racine ? StringView(kCodeRacine) : StringView(code)));
        break;
      }
    }
  }
  return resultat;
}

void TGestionnaireRepertoire::OperationInterdite() {
  throw Exception(ChargerChaineRessource(GestionnaireRepertoire_RS_OperationInterdite));
}

// ExporterRepertoiresXML calls this for each folder it selects; this implementation refuses, so
// with it an export gets through only when no folder matches the categories.
void TGestionnaireRepertoire::EcrireRepertoireXML(TFormateurXml&, const TypeInfosRepertoire&) {
  throw Exception(ChargerChaineRessource(GestionnaireRepertoire_RS_OperationInterdite));
}

String TGestionnaireRepertoire::ExporterRepertoiresXML(std::span<const String> ACategories) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TMemoryStream flux;
  {
    // The inner block releases the formatter before the bytes of the stream are read below.
    const IPtr<TFormateurXml> formateur = Creer<TFormateurXml>(&flux, false);
    formateur->EcrireDebutSection(u"ROOT");
    for (const String& categorie : ACategories) {
      bool ouverte = false;
      for (const auto& [code, infos] : FParCode) {
        if (!MemeTexte(infos.Categorie, categorie)) continue;
        // The section is opened at the first matching folder, so a category without folders leaves
        // no element, and it is closed below only if it was opened.
        if (!ouverte) formateur->EcrireDebutSection(categorie);
        ouverte = true;
        EcrireRepertoireXML(*formateur, infos);
      }
      if (ouverte) formateur->EcrireFinSection();
    }
    formateur->EcrireFinSection();
  }
  const TDocumentDOM document = TXMLUtils::NouveauDocument();
  // The written bytes are parsed again so that the text returned comes from the document; a parse
  // failure is raised with the parser's message.
  if (!document->ChargerOctets(flux.Memory(), static_cast<size_t>(flux.GetSize())))
    throw EExceptionXMLUtils(Utf8VersString(document->ErreurAnalyse().Message));
  return Utf8VersString(document->EnTexte(false));
}

int32_t TGestionnaireRepertoire::GetIndicateur() { return 0; }

void TGestionnaireRepertoire::Recharger() {
  QL_VERIFIER_SEQUENCE(FSequence);
  Charger();
}

// Nothing is cleared first: a code that is read replaces its entry, and folders absent from the
// node stay in memory, which matters to Recharger.
void TGestionnaireRepertoire::Charger() {
  TNoeudDOM noeud;
  bool modele = false;
  int32_t version = 0;
  // A missing node, or one that comes from a configuration model, loads nothing.
  if (!FPersistance->AtteindreNoeud(kNoeudRepertoires, noeud, modele, version) || modele) return;
  for (const TNoeudDOM& repertoire : TXMLUtils::SelectionnerNoeuds(noeud, kNoeudRepertoire)) {
    const String code = TXMLUtils::ValeurTexte(repertoire, kNoeudCode, u"");
    // Saving is turned off here and below, since Sauvegarder would rewrite the node while it is
    // being read. The folder is added before its alternatives because GererRepertoiresAlternatif
    // raises on an unknown code.
    AjouterRepertoire(code, TXMLUtils::ValeurTexte(repertoire, kNoeudCategorie, u""),
                      TXMLUtils::ValeurTexte(repertoire, kNoeudChemin, u""), true);
    std::vector<String> alternatifs;
    for (const TNoeudDOM& alternatif : TXMLUtils::SelectionnerNoeuds(repertoire, kNoeudCheminAlternatif))
      alternatifs.push_back(TXMLUtils::ValeurTexte(alternatif, u"", u""));
    GererRepertoiresAlternatif(code, alternatifs, true);
  }
}

// Writes every folder of FParCode under the element names that Charger reads, with one element for
// each alternative path, in list order.
void TGestionnaireRepertoire::Sauvegarder() {
  const TNoeudDOM noeud = FPersistance->AjouterNoeud(kNoeudRepertoires, 1, true);
  for (const auto& [code, infos] : FParCode) {
    const TNoeudDOM repertoire = TXMLUtils::AjouterNoeudFils(noeud, kNoeudRepertoire);
    TXMLUtils::AjouterNoeudTexte(repertoire, kNoeudCode, code);
    TXMLUtils::AjouterNoeudTexte(repertoire, kNoeudCategorie, infos.Categorie);
    TXMLUtils::AjouterNoeudTexte(repertoire, kNoeudChemin, infos.PathAbsolu);
    for (const String& alternatif : infos.PathAbsoluAlternatif)
      TXMLUtils::AjouterNoeudTexte(repertoire, kNoeudCheminAlternatif, alternatif);
  }
  // A write refused by another process's change is told to the store's
  // change handler: nothing more to do here.
  static_cast<void>(FPersistance->EcrireFichier());
}

}  // namespace ql
