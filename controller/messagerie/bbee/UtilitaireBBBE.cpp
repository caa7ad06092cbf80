#include "controller/messagerie/bbee/UtilitaireBBBE.h"

#include "framework/texte/Chaine.h"
#include "framework/texte/ConversionChaine.h"
#include "security/chiffrement/ChiffreurSymetrique.h"
#include "security/chiffrement/Hachage.h"

namespace ql {

namespace {

using TFonctionHachageCleBBEE = std::vector<uint8_t> (*)(StringView);

// The digest AHacher gives of the UTF-8 bytes of APrefixe + the clear
// recovery key + ASuffixe; the clear copies are wiped.
std::vector<uint8_t> HacherCleRecuperationBBEE(TFonctionHachageCleBBEE AHacher, const TypeMotDePasseOffusque& ACle,
                                               StringView APrefixe, StringView ASuffixe) {
  String clair = ACle.GetValeur();
  String texte;
  // Reserving the full size keeps the appends from reallocating, which would leave partial clear
  // copies in freed memory where the wipe below cannot reach them.
  texte.reserve(APrefixe.size() + clair.size() + ASuffixe.size());
  texte.append(APrefixe).append(clair).append(ASuffixe);
  EffacerTamponSecret(clair);
  std::vector<uint8_t> empreinte = AHacher(texte);
  EffacerTamponSecret(texte);
  return empreinte;
}

}  // namespace

// MD5 gives 16 bytes, the size of an AES-128 key. Changing the digest, prefix or suffix would make
// the content keys already enciphered unreadable.
std::vector<uint8_t> TUtilitaireBBBE::CalculerCleChiffrementInterne(const TypeMotDePasseOffusque& ACleRecuperation) {
  return HacherCleRecuperationBBEE(&HacherMD5Chaine, ACleRecuperation, kPrefixeCleChiffrementInterneBBEE,
                                   kSuffixeCleChiffrementInterneBBEE);
}

std::vector<uint8_t> TUtilitaireBBBE::CalculerEmpreinteCleRecuperation(const TypeMotDePasseOffusque& ACleRecuperation) {
  return HacherCleRecuperationBBEE(&HacherSHA1Chaine, ACleRecuperation, kPrefixeEmpreinteCleRecuperationBBEE,
                                   kSuffixeEmpreinteCleRecuperationBBEE);
}

std::vector<uint8_t> TUtilitaireBBBE::DesoffusquerCleChiffrement(
    const TypeMotDePasseOffusque& ACleRecuperation, const TypeMotDePasseOffusque& ACleChiffrementChiffree) {
  String hexa = ACleChiffrementChiffree.GetValeur();
  std::vector<uint8_t> chiffree;
  // Malformed hexadecimal may raise, so the text is wiped on that path too before the exception
  // goes on.
  try {
    chiffree = HexaEnTableauOctets(hexa);
  } catch (...) {
    EffacerTamponSecret(hexa);
    throw;
  }
  EffacerTamponSecret(hexa);
  std::vector<uint8_t> cle = CalculerCleChiffrementInterne(ACleRecuperation);
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(cle);
  // The cipher is used after this wipe, so it must be created first and not depend on this buffer
  // afterwards.
  EffacerTamponSecret(cle);
  return chiffreur->Dechiffrer(chiffree);
}

// SHA-1 gives 20 bytes, hence 40 hexadecimal characters. Fingerprints are compared exactly, so the
// letter case must not change.
TypeMotDePasseOffusque TUtilitaireBBBE::EmpreinteCleRecuperationHexa(const TypeMotDePasseOffusque& ACleRecuperation) {
  return TypeMotDePasseOffusque(TableauOctetsEnHexa(CalculerEmpreinteCleRecuperation(ACleRecuperation), true));
}

// The reverse of DesoffusquerCleChiffrement: it takes the same recovery key to get the content key
// back.
TypeMotDePasseOffusque TUtilitaireBBBE::OffusquerCleChiffrement(const TypeMotDePasseOffusque& ACleRecuperation,
                                                                const std::vector<uint8_t>& ACleChiffrement) {
  std::vector<uint8_t> cle = CalculerCleChiffrementInterne(ACleRecuperation);
  const IPtr<IChiffreur> chiffreur = CreerChiffreurAES(cle);
  EffacerTamponSecret(cle);
  String hexa = TableauOctetsEnHexa(chiffreur->Chiffrer(ACleChiffrement), true);
  TypeMotDePasseOffusque resultat(hexa);
  EffacerTamponSecret(hexa);
  return resultat;
}

TypeMotDePasseOffusque TUtilitaireBBBE::NormaliserReponseSecrete(const TypeMotDePasseOffusque& AReponse) {
  String clair = AReponse.GetValeur();
  // Trimming and lower-casing make " Paris " and "paris" the same answer; spaces inside it are
  // kept. An answer must be normalised both when it is recorded and when it is checked, or the
  // digests differ.
  String normalisee = EnMinuscules(Rogner(clair));
  EffacerTamponSecret(clair);
  TypeMotDePasseOffusque resultat(normalisee);
  EffacerTamponSecret(normalisee);
  return resultat;
}

}  // namespace ql
