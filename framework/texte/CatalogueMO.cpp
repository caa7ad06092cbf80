/*
 * Reads a message catalogue straight from its bytes, whether lent by the caller or mapped from a
 * path. Both constructors go through Verifier, which settles the byte order, loads the count and
 * the table offsets, then checks each descriptor. The later reads lean on that pass: Texte builds
 * its views without a bounds check, and TraductionBrute halves a key table whose order has been
 * proven. Texts stay views into the bytes until Chercher or ChampEnTete converts them.
 */
#include "framework/texte/CatalogueMO.h"

#include "framework/base/AccesNonAligne.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/texte/Chaine.h"
#include "platform/fichiers/MappageFichier.h"

namespace ql {

namespace {

constexpr uint32_t kMagiqueMO = 0x950412DE;
// The same four bytes as read in the wrong order: LireMot starts out little-endian, so a
// big-endian file shows its magic this way.
constexpr uint32_t kMagiqueMOInverse = 0xDE120495;
// Magic, revision, count, key table, translation table, hash size and
// offset: seven 32-bit words.
constexpr uint64_t kTailleEnTeteMO = 28;
// One string descriptor: length, offset.
constexpr uint64_t kTailleDescripteurMO = 8;

[[noreturn]] void LeverCatalogueInvalide() { throw ECatalogueMO(ChargerChaineRessource(CatalogueMO_RS_Invalide)); }

}  // namespace

TCatalogueMO::TCatalogueMO(std::span<const uint8_t> AOctets) : FOctets(AOctets) { Verifier(); }

TCatalogueMO::TCatalogueMO(const String& AChemin) {
  const std::string chemin = StringVersUtf8(AChemin);
  FMappage = AppelerPlateforme([&] { return std::make_unique<platform::TMappageFichier>(chemin); });
  // The view points into the mapping, so FMappage has to stay in place as long as FOctets is used.
  FOctets = FMappage->Octets();
  try {
    Verifier();
  } catch (const ECatalogueMO&) {
    // Raised again with the path, which Verifier does not know.
    throw ECatalogueMO(Format(CatalogueMO_RS_FichierInvalide, AChemin));
  }
}

// Defined here, where TMappageFichier is a complete type, as the unique_ptr needs it to delete the
// mapping.
TCatalogueMO::~TCatalogueMO() = default;

// The size is compared by subtraction, so a huge position cannot wrap. In a file of 28 bytes,
// position 24 is the last one accepted; 25 leaves 3 bytes and raises.
uint32_t TCatalogueMO::LireMot(uint64_t APosition) const {
  if (APosition > FOctets.size() || FOctets.size() - APosition < 4) LeverCatalogueInvalide();
  const uint8_t* octets = FOctets.data() + APosition;
  return FGrosBoutiste ? LireGrandBoutiste32(octets) : LirePetitBoutiste32(octets);
}

TCatalogueMO::TChaineMO TCatalogueMO::LireDescripteur(uint32_t ATable, uint32_t AIndex) const {
  // Computed on 64 bits: index 0x20000000 times 8 would come back to 0 on 32.
  const uint64_t position = ATable + uint64_t{AIndex} * kTailleDescripteurMO;
  return {LireMot(position), LireMot(position + 4)};
}

std::string_view TCatalogueMO::Texte(TChaineMO AChaine) const {
  return {reinterpret_cast<const char*>(FOctets.data()) + AChaine.Decalage, AChaine.Longueur};
}

std::string_view TCatalogueMO::Cle(uint32_t AIndex) const {
  // The key of a plural message is followed by its plural form, after a zero
  // byte: the message is found by the first.
  const std::string_view cle = Texte(LireDescripteur(FTableCles, AIndex));
  // Without a zero byte, find gives npos and substr keeps the whole key.
  return cle.substr(0, cle.find('\0'));
}

void TCatalogueMO::Verifier() {
  if (FOctets.size() < kTailleEnTeteMO) LeverCatalogueInvalide();
  const uint32_t magique = LireMot(0);
  // This must be settled before the next LireMot, since all the words that follow are read in the
  // order chosen here.
  if (magique == kMagiqueMOInverse)
    FGrosBoutiste = true;
  else if (magique != kMagiqueMO)
    LeverCatalogueInvalide();
  // Major revisions 0 and 1 share the layout read here.
  if ((LireMot(4) >> 16) > 1) LeverCatalogueInvalide();
  FNombre = LireMot(8);
  FTableCles = LireMot(12);
  FTableTraductions = LireMot(16);
  const uint64_t tailleTable = uint64_t{FNombre} * kTailleDescripteurMO;
  for (const uint32_t table : {FTableCles, FTableTraductions})
    if (table > FOctets.size() || FOctets.size() - table < tailleTable) LeverCatalogueInvalide();
  // Every string lies inside the file and ends with its zero byte; the keys
  // are strictly ascending, as lookups search them by halves.
  std::string_view clePrecedente;
  for (uint32_t index = 0; index < FNombre; ++index) {
    for (const uint32_t table : {FTableCles, FTableTraductions}) {
      const TChaineMO chaine = LireDescripteur(table, index);
      // The >= keeps room for the final zero: in 100 bytes, offset 90 with length 9 has it at byte
      // 99 and passes, while length 10 is refused.
      if (uint64_t{chaine.Decalage} + chaine.Longueur >= FOctets.size() ||
          FOctets[chaine.Decalage + chaine.Longueur] != 0)
        LeverCatalogueInvalide();
    }
    const std::string_view cle = Cle(index);
    // Strict order also refuses duplicate keys. It is the same byte comparison as the one in
    // TraductionBrute, on keys cut in the same way.
    if (index > 0 && !(clePrecedente < cle)) LeverCatalogueInvalide();
    clePrecedente = cle;
  }
}

std::optional<std::string_view> TCatalogueMO::TraductionBrute(std::string_view ACle) const {
  uint32_t bas = 0;
  uint32_t haut = FNombre;
  while (bas < haut) {
    // A key that is present always lies in [bas, haut). An empty catalogue never enters the loop.
    const uint32_t milieu = bas + (haut - bas) / 2;
    const int comparaison = Cle(milieu).compare(ACle);
    if (comparaison == 0) {
      const std::string_view traduction = Texte(LireDescripteur(FTableTraductions, milieu));
      // The forms of a plural message follow one another, separated by a zero byte.
      return traduction.substr(0, traduction.find('\0'));
    }
    if (comparaison < 0)
      bas = milieu + 1;
    else
      haut = milieu;
  }
  return std::nullopt;
}

TCatalogueMO::TMessageMO TCatalogueMO::Message(uint32_t AIndex) const {
  if (AIndex >= FNombre) LeverCatalogueInvalide();
  TMessageMO message;
  message.Cle = Cle(AIndex);
  // gettext writes a context before the key, separated by the byte 4.
  if (const size_t separateur = message.Cle.find('\x04'); separateur != std::string_view::npos) {
    // A key "menu", byte 4, "Open" gives the context "menu" and the key "Open". TraductionBrute
    // does not split, so Chercher finds such a message only by the whole text, context included.
    message.Contexte = message.Cle.substr(0, separateur);
    message.Cle = message.Cle.substr(separateur + 1);
  }
  const std::string_view traduction = Texte(LireDescripteur(FTableTraductions, AIndex));
  message.Traduction = traduction.substr(0, traduction.find('\0'));
  return message;
}

bool TCatalogueMO::Chercher(std::string_view ACle, String& ATexte) const {
  const std::optional<std::string_view> traduction = TraductionBrute(ACle);
  // ATexte is left as it was on a miss; an empty translation counts as found.
  if (!traduction) return false;
  ATexte = Utf8VersString(*traduction);
  return true;
}

std::optional<String> TCatalogueMO::ChampEnTete(std::string_view ANom) const {
  const std::optional<std::string_view> enTete = TraductionBrute({});
  if (!enTete || ANom.empty()) return std::nullopt;
  std::string_view reste = *enTete;
  while (!reste.empty()) {
    const size_t finLigne = reste.find('\n');
    const std::string_view ligne = reste.substr(0, finLigne);
    reste = finLigne == std::string_view::npos ? std::string_view{} : reste.substr(finLigne + 1);
    // The size test comes first as it makes the index valid. The colon must follow the name at
    // once, so "Language" does not match the line "Language-Team: x". The first matching line
    // wins, and case counts.
    if (ligne.size() > ANom.size() && ligne.starts_with(ANom) && ligne[ANom.size()] == ':')
      return String(Rogner(Utf8VersString(ligne.substr(ANom.size() + 1))));
  }
  return std::nullopt;
}

}  // namespace ql
