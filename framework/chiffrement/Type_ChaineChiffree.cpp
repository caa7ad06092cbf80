/*
 * Turns texts into encrypted values and back, compares two such values, and moves a value from one
 * cipher to another. The public functions for normal and sensitive data differ only in the value
 * type they pass to shared templates. The type's Sensibilite constant selects the provider's
 * cipher, which is checked for null before ChiffrerTexte, DechiffrerTexte or
 * ComparerValeursChiffrees uses it. No state is kept between calls apart from the type
 * descriptors.
 */
#include "framework/chiffrement/Type_ChaineChiffree.h"

#include <algorithm>
#include <string>

#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/ExceptionSysteme.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/AttributsRTTI.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

// The random bytes before the text: they make two encryptions of one text
// differ and are dropped after decryption.
constexpr size_t kTaillePrefixeAleatoire = 4;

}  // namespace

std::vector<uint8_t> ChiffrerTexte(StringView ATexte, IChiffreur& AChiffreur) {
  const StringView texte = Rogner(ATexte);
  // Leaves before the generator and the cipher are used, so a blank text never becomes an
  // encrypted prefix with nothing after it.
  if (texte.empty()) return {};
  const std::string utf8 = StringVersUtf8(texte);
  // A text of 3 UTF-8 bytes gives a 7-byte buffer: prefix at 0 to 3, text at 4 to 6.
  std::vector<uint8_t> clair(kTaillePrefixeAleatoire + utf8.size());
  AppelerPlateforme([&] { platform::RemplirAleatoire(clair.data(), kTaillePrefixeAleatoire); });
  std::copy(utf8.begin(), utf8.end(), clair.begin() + kTaillePrefixeAleatoire);
  return AChiffreur.Chiffrer(clair);
}

String DechiffrerTexte(const std::vector<uint8_t>& AValeurChiffree, IChiffreur& AChiffreur) {
  if (AValeurChiffree.empty()) return {};
  const std::vector<uint8_t> clair = AChiffreur.Dechiffrer(AValeurChiffree);
  // Must precede the subtraction below: with 3 bytes, 3 - 4 would wrap to a huge unsigned length.
  // Exactly 4 bytes pass and give an empty text.
  if (clair.size() < kTaillePrefixeAleatoire)
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  return Utf8VersString(std::string_view(reinterpret_cast<const char*>(clair.data()) + kTaillePrefixeAleatoire,
                                         clair.size() - kTaillePrefixeAleatoire));
}

int32_t ComparerValeursChiffrees(const std::vector<uint8_t>& A, const std::vector<uint8_t>& B,
                                 IChiffreur& AChiffreur) {
  // The same bytes hold the same text: no decryption needed.
  if (A == B) return 0;
  int32_t resultat = 0;
  // Different bytes can still compare as 0, since the random prefix makes two encryptions of one
  // text differ.
  ComparerTexte(DechiffrerTexte(A, AChiffreur), DechiffrerTexte(B, AChiffreur), resultat);
  return resultat;
}

// The reference does not own the cipher: the caller must keep an IPtr to it while using the
// result.
IChiffreur& ChiffreurNonNul(const IPtr<IChiffreur>& AChiffreur) {
  if (!AChiffreur) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  return *AChiffreur;
}

IPtr<IChiffreur> ChiffreurDeSensibilite(IFournisseurChiffreurs& AFournisseur, TypeSensibiliteDonnees ASensibilite,
                                        bool AStocke) {
  IPtr<IChiffreur> chiffreur = ASensibilite == SD_Sensible ? AFournisseur.GetChiffreurSensible(AStocke)
                                                            : AFournisseur.GetChiffreurNormal(AStocke);
  ChiffreurNonNul(chiffreur);
  return chiffreur;
}

namespace {

template <class TValeur>
TValeur ChiffrerChaineDeSensibilite(StringView ATexte, IFournisseurChiffreurs& AFournisseur, bool AStocke) {
  // The temporary IPtr lives until the end of the full expression, so the dereferenced cipher
  // outlasts the encryption.
  return TValeur::CreateValChiffree(
      ChiffrerTexte(ATexte, *ChiffreurDeSensibilite(AFournisseur, TValeur::Sensibilite, AStocke)));
}

template <class TValeur>
String DechiffrerChaineDeSensibilite(const TValeur& AValeur, IFournisseurChiffreurs& AFournisseur, bool AStocke) {
  return DechiffrerTexte(AValeur.ValeurChiffree(), *ChiffreurDeSensibilite(AFournisseur, TValeur::Sensibilite, AStocke));
}

template <class TValeur>
int32_t ComparerChainesDeSensibilite(const TValeur& A, const TValeur& B, IFournisseurChiffreurs& AFournisseur) {
  // Passing false asks for the current cipher, so both values must be readable with it, even
  // during a key rotation.
  return ComparerValeursChiffrees(A.ValeurChiffree(), B.ValeurChiffree(),
                                  *ChiffreurDeSensibilite(AFournisseur, TValeur::Sensibilite, false));
}

}  // namespace

// The pointer only selects the overload and is not read; the descriptor is built on the first call
// and keeps its address.
const TTypeInfo* QlTypeInfo(const TypeChaineChiffree*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeChaineChiffree");
  return &info;
}

const TTypeInfo* QlTypeInfo(const TypeChaineChiffreeSensible*) {
  static const TTypeInfo info = CreerTypeInfoEnregistrement("TypeChaineChiffreeSensible");
  return &info;
}

TypeChaineChiffree ChiffrerChaine(StringView ATexte, IFournisseurChiffreurs& AFournisseur, bool AStocke) {
  return ChiffrerChaineDeSensibilite<TypeChaineChiffree>(ATexte, AFournisseur, AStocke);
}

String DechiffrerChaine(const TypeChaineChiffree& AValeur, IFournisseurChiffreurs& AFournisseur, bool AStocke) {
  return DechiffrerChaineDeSensibilite(AValeur, AFournisseur, AStocke);
}

int32_t ComparerChainesChiffrees(const TypeChaineChiffree& A, const TypeChaineChiffree& B,
                                 IFournisseurChiffreurs& AFournisseur) {
  return ComparerChainesDeSensibilite(A, B, AFournisseur);
}

TypeChaineChiffreeSensible ChiffrerChaineSensible(StringView ATexte, IFournisseurChiffreurs& AFournisseur,
                                                  bool AStocke) {
  return ChiffrerChaineDeSensibilite<TypeChaineChiffreeSensible>(ATexte, AFournisseur, AStocke);
}

String DechiffrerChaineSensible(const TypeChaineChiffreeSensible& AValeur, IFournisseurChiffreurs& AFournisseur,
                                bool AStocke) {
  return DechiffrerChaineDeSensibilite(AValeur, AFournisseur, AStocke);
}

int32_t ComparerChainesChiffreesSensibles(const TypeChaineChiffreeSensible& A, const TypeChaineChiffreeSensible& B,
                                          IFournisseurChiffreurs& AFournisseur) {
  return ComparerChainesDeSensibilite(A, B, AFournisseur);
}

std::vector<uint8_t> ConvertirValeurChiffree(const std::vector<uint8_t>& AValeur, IChiffreur& ASource,
                                             IChiffreur& ACible, bool AVerifier) {
  if (AValeur.empty()) return {};
  std::vector<uint8_t> resultat;
  // Compares object identity, not keys: two separate cipher objects with equal keys still take the
  // decrypting path.
  if (&ASource == &ACible) {
    resultat = AValeur;
  } else {
    // These bytes still include the random prefix, which therefore carries over unchanged, whereas
    // ModifierChiffrement draws a new one.
    std::vector<uint8_t> clair = ASource.Dechiffrer(AValeur);
    // The clear bytes are wiped on failure too, then the cipher's own exception continues to the
    // caller.
    try {
      resultat = ACible.Chiffrer(clair);
    } catch (...) {
      EffacerTamponSecret(clair);
      throw;
    }
    EffacerTamponSecret(clair);
  }
  // This also covers the branch that copied the bytes without decrypting them.
  if (AVerifier) {
    String texte = DechiffrerTexte(resultat, ACible);  // raises on a damaged value
    EffacerTamponSecret(texte);
  }
  return resultat;
}

}  // namespace ql
