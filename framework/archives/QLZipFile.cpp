/*
 * Extends a zip archive with a hashed name lookup, the transfer of entries between archives
 * without recompressing them, and changes to an entry's date and attributes. Each bucket of FSeaux
 * holds the position of its last added entry, and the headers' NextItemIndex links lead on to
 * earlier ones; IndexOf walks that chain. RecupererFluxCompresse packs an entry into a block that
 * AjouterFluxCompresse can read back into another archive. FIsDirty records that the directory has
 * changed since it was last emptied or read.
 */
#include "framework/archives/QLZipFile.h"

#include <algorithm>

#include "framework/archives/OctetsZip.h"
#include "framework/base/Flux.h"
#include "framework/valeurs/Mathematique.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

namespace {

// A name as the hash and the comparison see it: "\" turned into "/".
String NomZipNormalise(StringView ANom) {
  String nom(ANom);
  std::replace(nom.begin(), nom.end(), u'\\', u'/');
  return nom;
}

// Only a to z are folded, so names differing in the case of an accented letter remain distinct
// entries.
char16_t MajusculeAsciiZip(char16_t ACaractere) {
  return ACaractere >= u'a' && ACaractere <= u'z' ? static_cast<char16_t>(ACaractere - u'a' + u'A') : ACaractere;
}

bool NomsZipEgaux(StringView A, StringView B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(),
                    [](char16_t x, char16_t y) { return MajusculeAsciiZip(x) == MajusculeAsciiZip(y); });
}

// The extra field without its Unicode-path blocks. A block that runs past
// the field ends it.
std::string SansCheminUnicode(const std::string& AExtra) {
  std::string resultat;
  const auto* octets = reinterpret_cast<const uint8_t*>(AExtra.data());
  size_t position = 0;
  // Each block is a two-byte identifier, a two-byte data size and the data, so a size of 9 makes a
  // block of 13 bytes. Position never passes the end, which keeps the unsigned subtraction from
  // wrapping.
  while (AExtra.size() - position >= 4) {
    const size_t taille = 4 + static_cast<size_t>(LireZip16(octets + position + 2));
    if (taille > AExtra.size() - position) break;
    if (LireZip16(octets + position) != kZipIdCheminUnicode) resultat.append(AExtra, position, taille);
    position += taille;
  }
  return resultat;
}

}  // namespace

// -1 marks an empty bucket, because 0 is a valid entry position.
TQLZipFile::TQLZipFile() { FSeaux.fill(-1); }

TQLZipFile::~TQLZipFile() {
  try {
    Close();
  } catch (const std::exception&) {
    // A destructor does not raise; Close called by the owner reports it.
  }
}

int TQLZipFile::SeauDe(StringView ANom) {
  // The hash upper-cases at least as much as NomsZipEgaux does, so two names it holds equal fall
  // into the same bucket. Folding less here would make IndexOf miss entries.
  const String majuscules = platform::MajusculesInvariantes(NomZipNormalise(ANom));
  uint32_t h = 0;
  for (char16_t c : majuscules) {
    h = h * 16 + c;
    // The top four bits are folded into the lowest four and then cleared, so h stays below 2^28
    // and the next multiplication by 16 fits in 32 bits.
    const uint32_t haut = h & 0xF0000000u;
    if (haut != 0) h ^= haut >> 28;
    h &= 0x0FFFFFFFu;
  }
  return static_cast<int>(h % kNombreSeaux);
}

void TQLZipFile::EntreeRepertoireAjoutee(int APosition, bool AChangement) {
  // The new entry becomes the head of its chain. If entry 2 heads the bucket and entry 5 joins it,
  // 5 links to 2 and the bucket holds 5. The name must already be in the directory, since the
  // bucket is computed from it.
  int32_t& tete = FSeaux[static_cast<size_t>(SeauDe(FileName(APosition)))];
  EnTete(APosition).NextItemIndex = tete;
  tete = APosition;
  FIsDirty = FIsDirty || AChangement;
}

void TQLZipFile::RepertoireVide() {
  // The chains hold positions in the directory, so they have to go with it; a leftover head would
  // point at an entry that no longer exists.
  FSeaux.fill(-1);
  FIsDirty = false;
}

int TQLZipFile::IndexOf(StringView AFileName) const {
  // With several equal names, the last one added is returned; -1 means none was found.
  const String nom = NomZipNormalise(AFileName);
  // The chain runs from the last entry added of the bucket.
  for (int32_t i = FSeaux[static_cast<size_t>(SeauDe(nom))]; i >= 0; i = FileInfo(i).NextItemIndex)
    if (NomsZipEgaux(NomZipNormalise(FileName(i)), nom)) return i;
  return -1;
}

std::unique_ptr<TMemoryStream> TQLZipFile::RecupererFluxCompresse(int APosition) {
  if (Mode() == zmClosed) throw EZipException(ChargerChaineRessource(Zip_RS_OuvertEnLecture));
  const TZipHeader entete = FileInfo(APosition);
  std::string bloc;
  // The block holds the signature, the directory fields, the name, the extra field, the comment
  // and then the compressed data. AjouterFluxCompresse reads them in this same order, so the two
  // must change together.
  AjouterZip32(bloc, kZipSignatureEnTeteLocale);
  AjouterChampsRepertoireZip(bloc, entete);
  bloc += entete.FileName;
  bloc += entete.ExtraField;
  bloc += entete.FileComment;
  // The entry's data is checked to lie in the archive before room is made.
  const int64_t debutDonnees = DebutDonnees(APosition);
  auto flux = std::make_unique<TMemoryStream>();
  flux->AjusterCapacite(static_cast<int64_t>(bloc.size()) + entete.CompressedSize);
  flux->WriteBuffer(bloc.data(), static_cast<int64_t>(bloc.size()));
  Flux().SetPosition(debutDonnees);
  CopierOctets(Flux(), *flux, entete.CompressedSize);
  // Rewound so that the caller reads the block from its signature.
  flux->SetPosition(0);
  return flux;
}

void TQLZipFile::AjouterFluxCompresse(const String& ANouveauNom, TStream& ABloc) {
  VerifierEcriture();
  VerifierPlaceEntree();
  ABloc.SetPosition(0);
  uint8_t champs[kZipTailleEnTeteTransfert];
  if (ABloc.Read(champs, sizeof champs) != static_cast<int64_t>(sizeof champs))
    throw EZipException(ChargerChaineRessource(Zip_RS_ErreurLecture));
  const uint32_t signature = LireZip32(champs);
  TZipHeader entete;
  size_t longueurNom = 0;
  size_t longueurExtra = 0;
  size_t longueurComment = 0;
  // The four signature bytes are skipped, as the field reader starts after them.
  LireChampsRepertoireZip(champs + 4, entete, longueurNom, longueurExtra, longueurComment);
  // The lengths are checked against the block before anything is read.
  const int64_t reste = ABloc.GetSize() - ABloc.GetPosition();
  // The sum is made in 64 bits, so large announced lengths cannot wrap round and pass the
  // comparison.
  if (static_cast<int64_t>(longueurNom + longueurExtra + longueurComment) + entete.CompressedSize > reste)
    throw EZipException(ChargerChaineRessource(Zip_RS_ErreurLecture));
  auto lireTexte = [&](std::string& ATexte, size_t ALongueur) {
    ATexte.resize(ALongueur);
    if (ABloc.Read(ATexte.data(), static_cast<int64_t>(ALongueur)) != static_cast<int64_t>(ALongueur))
      throw EZipException(ChargerChaineRessource(Zip_RS_ErreurLecture));
  };
  lireTexte(entete.FileName, longueurNom);
  lireTexte(entete.ExtraField, longueurExtra);
  lireTexte(entete.FileComment, longueurComment);
  if (UTF8Support) entete.Flag |= kZipDrapeauUtf8;
  // A new name replaces the stored one before the extra field is tested, because that test depends
  // on the final name bytes.
  if (!ANouveauNom.empty()) entete.FileName = EncoderNom(ANouveauNom, entete);
  // A Unicode-path block carries a checksum of the name, so renaming makes it stale; it is then
  // removed while the other complete blocks are kept.
  if (!TesterExtraFields(entete)) entete.ExtraField = SansCheminUnicode(entete.ExtraField);
  // 0xFFFFFFFF in a size is ZIP64's mark.
  if (entete.CompressedSize == 0xFFFFFFFFu || entete.UncompressedSize == 0xFFFFFFFFu ||
      FEndFileData + kZipTailleEnTeteLocale + static_cast<int64_t>(entete.FileName.size() + entete.ExtraField.size()) +
          entete.CompressedSize >=
      static_cast<int64_t>(0xFFFFFFFFu))
    throw EZipException(ChargerChaineRessource(Zip_RS_Zip64));

  // The check above keeps the end of the data below 0xFFFFFFFF, so the offset fits in 32 bits.
  // From 1000, a 5-byte name, no extra field and 200 compressed bytes end at 1000 + 30 + 5 + 200 =
  // 1235.
  entete.LocalHeaderOffset = static_cast<uint32_t>(FEndFileData);
  Flux().SetPosition(FEndFileData);
  EcrireEnTeteLocale(entete, signature);
  CopierOctets(ABloc, Flux(), entete.CompressedSize);
  // The end of the data moves, and the entry is listed, only after the copy has succeeded; if the
  // copy raises, both stay as they were.
  FEndFileData = Flux().GetPosition();
  AjouterEntreeRepertoire(std::move(entete), true);
}

void TQLZipFile::ChangerDateDerniereModification(int APosition, uint32_t ADateHeureDos) {
  VerifierEcriture();
  // Only the directory entry in memory changes here, not the local header already written. The
  // name is untouched, so the hash chains stay valid.
  EnTete(APosition).ModifiedDateTime = ADateHeureDos;
  FIsDirty = true;
}

void TQLZipFile::ChangerExternalAttributes(int APosition, uint32_t AAttributs) {
  VerifierEcriture();
  // As with the date, FIsDirty has to be set along with the change, since the entry alone does not
  // show that it was modified.
  EnTete(APosition).ExternalAttributes = AAttributs;
  FIsDirty = true;
}

void TQLZipFile::GererPreAllocation(int64_t ATailleAnnoncee) {
  if (Mode() == zmClosed || ATailleAnnoncee <= 0) return;
  // The announced size is added to the present one: 1000 bytes with 500 announced ask for a
  // capacity of 1500.
  Flux().AjusterCapacite(Flux().GetSize() + ATailleAnnoncee);
}

bool TQLZipFile::TesterExtraFields(const TZipHeader& AEnTete) {
  const std::string& extra = AEnTete.ExtraField;
  const auto* octets = reinterpret_cast<const uint8_t*>(extra.data());
  size_t position = 0;
  // Fewer than four remaining bytes cannot hold a block header and are accepted, so an empty extra
  // field passes.
  while (extra.size() - position >= 4) {
    const uint16_t id = LireZip16(octets + position);
    const size_t taille = LireZip16(octets + position + 2);
    // A block running past the field ends the walk; it counts as a failure only if it is a Unicode
    // path.
    if (taille > extra.size() - position - 4) return id != kZipIdCheminUnicode;
    if (id == kZipIdCheminUnicode) {
      const uint8_t* donnees = octets + position + 4;
      // The data starts with a version byte, which must be 1, and a four-byte checksum, hence the
      // minimum of 5; the path follows.
      if (taille < 5 || donnees[0] != 1) return false;
      // The checksum covers the name's stored bytes, not its decoded text, and so ties the block
      // to that exact name.
      const uint32_t crcNom = TMethodesMathematique::Crc32(AEnTete.FileName.data(), AEnTete.FileName.size(), 0);
      if (LireZip32(donnees + 1) != crcNom) return false;
      // Well-formed UTF-8 comes back unchanged from UTF-16.
      const std::string_view chemin(reinterpret_cast<const char*>(donnees + 5), taille - 5);
      if (StringVersUtf8(Utf8VersString(chemin)) != chemin) return false;
    }
    position += 4 + taille;
  }
  return true;
}

}  // namespace ql
