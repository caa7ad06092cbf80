/*
 * Matches entry names against wildcard masks and drives extraction from a zip archive held in
 * FZip. The extraction methods turn a name, a position or a list of masks into entry positions and
 * hand these to FZip, together with the destination folder and the option that recreates stored
 * folders. An archive has to be opened first, and the destination and options set before
 * extracting, since they are read at each call. The selection is separate state: it records
 * matching entries for the caller and plays no part in what gets extracted.
 */
#include "framework/archives/QLUnZipper.h"

#include <algorithm>

#include "framework/base/Jokers.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// The directory bit of the DOS attributes, which sit in the low byte of the external attributes.
constexpr uint32_t kZipAttributDossier = 0x10;

bool CorrespondPartieZip(StringView AMasque, StringView ANom) {
  // Tested before "*", so that a mask asking for a folder does not accept a name without one:
  // "*\a.txt" does not match "a.txt".
  if (ANom.empty()) return AMasque.empty();
  // "*.*" is treated like "*", so it also accepts names without a dot.
  if (AMasque == u"*" || AMasque == u"*.*") return true;
  return CorrespondJokers(AMasque, ANom);
}

// The mask without its drive ("C:\") or server ("\\server\share\") head.
StringView SansTeteMasqueZip(StringView AMasque) {
  // "\\srv\part\docs\*.txt" becomes "docs\*.txt". A head with nothing after the server or the
  // share leaves an empty mask.
  if (AMasque.starts_with(u"\\\\")) {
    const size_t serveur = AMasque.find(u'\\', 2);
    if (serveur == StringView::npos) return {};
    const size_t partage = AMasque.find(u'\\', serveur + 1);
    return partage == StringView::npos ? StringView{} : AMasque.substr(partage + 1);
  }
  // Both "C:\docs\*.txt" and "C:docs\*.txt" become "docs\*.txt".
  if (AMasque.size() >= 2 && AMasque[1] == u':') {
    AMasque.remove_prefix(2);
    if (AMasque.starts_with(u"\\")) AMasque.remove_prefix(1);
  }
  return AMasque;
}

String AvecAntiSlashsZip(StringView ATexte) {
  String texte(ATexte);
  std::replace(texte.begin(), texte.end(), u'/', u'\\');
  return texte;
}

StringView SansBlancsZip(StringView ATexte) {
  while (!ATexte.empty() && ATexte.front() <= u' ') ATexte.remove_prefix(1);
  while (!ATexte.empty() && ATexte.back() <= u' ') ATexte.remove_suffix(1);
  return ATexte;
}

}  // namespace

bool CorrespondMasqueZip(StringView AMasque, StringView ANom) {
  const String masqueBrut = AvecAntiSlashsZip(AMasque);
  String nom = AvecAntiSlashsZip(ANom);
  // A folder's name ends with its separator (whatever its attributes say).
  if (nom.ends_with(u'\\')) nom.pop_back();
  const String masque = platform::MajusculesInvariantes(SansTeteMasqueZip(masqueBrut));
  nom = platform::MajusculesInvariantes(nom);
  const size_t finDossierMasque = masque.rfind(u'\\');
  const size_t finDossierNom = nom.rfind(u'\\');
  const StringView dernierNom =
      finDossierNom == String::npos ? StringView(nom) : StringView(nom).substr(finDossierNom + 1);
  // Without a folder part in the mask, only the last part of the name counts: "*.txt" matches
  // "docs/a.txt". "docs\*.txt" compares "DOCS" with the entry's whole folder part first, then
  // "*.TXT" with "A.TXT".
  if (finDossierMasque != String::npos) {
    const StringView dossierNom =
        finDossierNom == String::npos ? StringView{} : StringView(nom).substr(0, finDossierNom);
    if (!CorrespondPartieZip(StringView(masque).substr(0, finDossierMasque), dossierNom)) return false;
    return CorrespondPartieZip(StringView(masque).substr(finDossierMasque + 1), dernierNom);
  }
  return CorrespondPartieZip(masque, dernierNom);
}

bool CorrespondMasquesZip(StringView AMasques, bool AMasqueUnique, StringView ANom) {
  if (AMasqueUnique) return CorrespondMasqueZip(SansBlancsZip(AMasques), ANom);
  size_t debut = 0;
  for (;;) {
    // When no ";" remains, find gives npos and min brings it back to the text's length, which
    // marks the last mask. In "*.txt; *.doc" the first mask ends at 5 and the second starts at 6,
    // its blank trimmed.
    const size_t fin = std::min(AMasques.find(u';', debut), AMasques.size());
    if (CorrespondMasqueZip(SansBlancsZip(AMasques.substr(debut, fin - debut)), ANom)) return true;
    if (fin == AMasques.size()) return false;
    debut = fin + 1;
  }
}

void TQLUnZipper::Ouvrir(const String& ANomFichier) {
  FZip.Open(ANomFichier, zmRead);
  // Set after Open, so an opening that raises leaves the flag as it was.
  FOuvertSurFlux = false;
}

void TQLUnZipper::OuvrirFlux(TStream& AFlux) {
  AFlux.SetPosition(0);
  FZip.Open(AFlux, zmRead);
  FOuvertSurFlux = true;
}

void TQLUnZipper::Fermer() {
  // For an archive opened on a stream this does nothing, and EstOuvert keeps answering true.
  if (!FOuvertSurFlux) FZip.Close();
}

void TQLUnZipper::VerifierLectureArchive() const {
  // Reading is possible in both modes that include it; a closed archive or one opened only for
  // writing raises here.
  if (FZip.Mode() != zmRead && FZip.Mode() != zmReadWrite)
    throw EZipException(ChargerChaineRessource(Zip_RS_OuvertEnLecture));
}

bool TQLUnZipper::EstDossier(int APosition) const {
  // Either sign is enough, since an entry may carry the attribute without the trailing separator
  // or the reverse.
  const String nom = FZip.FileName(APosition);
  return (FZip.FileInfo(APosition).ExternalAttributes & kZipAttributDossier) != 0 || nom.ends_with(u'/') ||
         nom.ends_with(u'\\');
}

void TQLUnZipper::ExtraireTout() {
  VerifierLectureArchive();
  std::vector<int> positions;
  for (int i = 0; i < FZip.FileCount(); ++i) {
    // Only the trailing separator excludes an entry here; the directory attribute is not
    // consulted, unlike in ExtraireSelonMasques.
    const String nom = FZip.FileName(i);
    if (!nom.ends_with(u'/') && !nom.ends_with(u'\\')) positions.push_back(i);
  }
  // All positions go in a single call, so that the files can be put in place together once every
  // one has been read.
  FZip.ExtraireEntrees(positions, FDossierDestination, RecreerDossiers());
}

void TQLUnZipper::ExtraireSelonMasques(const String& AMasques) {
  VerifierLectureArchive();
  const bool dossiersAussi = (FOptions & kZipOptionExtraireDossiers) != 0;
  std::vector<int> positions;
  for (int i = 0; i < FZip.FileCount(); ++i) {
    const bool dossier = EstDossier(i);
    if ((!dossier || dossiersAussi) && CorrespondMasquesZip(AMasques, false, FZip.FileName(i))) positions.push_back(i);
  }
  FZip.ExtraireEntrees(positions, FDossierDestination, RecreerDossiers());
}

// The name is found through the archive's hash chains, so "/" and "\" are alike, ASCII case is
// ignored and the last added of several equal names is taken.
void TQLUnZipper::ExtraireFichier(const String& ANom) { ExtrairePosition(FZip.IndexOf(ANom)); }

void TQLUnZipper::ExtrairePosition(int APosition) {
  FZip.Extract(APosition, FDossierDestination, RecreerDossiers());
  // The path is computed with the same folder and option as the extraction, so it designates the
  // file just written; a path ending in "/" is a folder and keeps its date.
  const String chemin = FZip.CheminExtraction(APosition, FDossierDestination, RecreerDossiers());
  if (!chemin.ends_with(u'/') && TPath::Exists(chemin))
    TFile::SetLastWriteTime(chemin, DateHeureDosEnDateTime(FZip.FileInfo(APosition).ModifiedDateTime));
}

void TQLUnZipper::ExtraireFichierDansFlux(const String& ANom, TStream& AFlux) {
  ExtrairePositionDansFlux(FZip.IndexOf(ANom), AFlux);
}

void TQLUnZipper::ExtrairePositionDansFlux(int APosition, TStream& AFlux) { FZip.Read(APosition, AFlux); }

void TQLUnZipper::ExtrairePositionSous(int APosition, const String& ANomRelatif) {
  VerifierLectureArchive();
  const String relatif = CheminRelatifSur(ANomRelatif);
  // The caller's relative name alone decides the place under the destination; the option that
  // recreates folders is not used.
  FZip.ExtraireVers(FDossierDestination, {{APosition, TPath::Make(FDossierDestination, relatif)}});
}

std::unique_ptr<TMemoryStream> TQLUnZipper::RecupererFluxCompresse(int APosition) {
  return FZip.RecupererFluxCompresse(APosition);
}

void TQLUnZipper::SelectionnerSelonMasques(const String& AMasques, bool AMasqueUnique) {
  // Matches are appended to what is already selected, so repeated calls accumulate and can list an
  // entry twice. Opening another archive does not clear the selection, whose positions belong to
  // the archive open at the time; call ViderSelection first.
  for (int i = 0; i < FZip.FileCount(); ++i) {
    if (!CorrespondMasquesZip(AMasques, AMasqueUnique, FZip.FileName(i))) continue;
    FSelection.push_back(FZip.FileInfo(i));
    FPositionsSelection.push_back(i);
  }
}

void TQLUnZipper::ViderSelection() {
  FSelection.clear();
  FPositionsSelection.clear();
}

int TQLUnZipper::NombreFichiers() { return FZip.FileCount(); }

int TQLUnZipper::IndexOf(const String& ANom) { return FZip.IndexOf(ANom); }

String TQLUnZipper::NomFichier(int APosition) { return FZip.FileName(APosition); }

int TQLUnZipper::PlaceDansSelection(int APosition) {
  // Gives the first place of the position in the selection, or -1 when it was not selected.
  const auto trouve = std::find(FPositionsSelection.begin(), FPositionsSelection.end(), APosition);
  return trouve == FPositionsSelection.end() ? -1 : static_cast<int>(trouve - FPositionsSelection.begin());
}

bool TQLUnZipper::EstOuvert() { return FZip.Mode() != zmClosed; }

std::vector<int> TQLUnZipper::PositionsSelectionnees() { return FPositionsSelection; }

String TQLUnZipper::GetDossierDestination() { return FDossierDestination; }

void TQLUnZipper::SetDossierDestination(const String& ADossier) { FDossierDestination = ADossier; }

void TQLUnZipper::SetOptions(uint8_t AOptions) { FOptions = AOptions; }

TSurProgressionZip TQLUnZipper::GetSurProgression() { return FSurProgression; }

void TQLUnZipper::SetSurProgression(TSurProgressionZip ASurProgression) {
  FSurProgression = std::move(ASurProgression);
  // An empty callback also removes the archive's handler, so an empty function is never called
  // during extraction.
  if (!FSurProgression) {
    FZip.OnProgress = nullptr;
    return;
  }
  FZip.OnProgress = [this](TZipFile&, const String& ANom, const TZipHeader& AEnTete, int64_t APosition) {
    const int64_t taille = AEnTete.UncompressedSize;
    // Position 500 of 2000 gives 25. A size of 0 gives 0 and avoids a division by zero, and a
    // position past the announced size is held at 100.
    const int pourcentage = APosition <= 0 || taille <= 0 ? 0
                            : APosition >= taille       ? 100
                                                        : static_cast<int>(APosition * 100 / taille);
    FSurProgression(ANom, pourcentage);
  };
}

}  // namespace ql
