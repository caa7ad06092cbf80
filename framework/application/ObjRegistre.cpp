/*
 * Reads and writes text values in two registry-like stores, one for the machine and one for the
 * user, each found by its folder. Reads of both stores pass through Lire, which checks the key,
 * fetches the value's bytes and decodes them; EcrireUserClef goes the other way, to the user
 * store. Platform errors caught on these paths end in Echouer, so callers test WasError after a
 * call. One TRegistre, set up by InitialiserRegistreProcessus, serves the whole process.
 */
#include "framework/application/ObjRegistre.h"

#include "framework/application/DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/application/Type_Version.h"
#include "framework/base/Format.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/systeme/QLPath.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/MagasinRegistre.h"

namespace ql {

String DossierRegistreMachine() { return TPath::Combine({DossierDonneesMachine(), kNomDossierSociete}); }

std::vector<uint8_t> OctetsTexteRegistre(StringView ATexte) {
  std::vector<uint8_t> octets;
  octets.reserve(ATexte.size() * 2);
  for (const char16_t c : ATexte) {
    // Low byte first: U+00E9 gives E9 then 00. TexteDepuisOctetsRegistre relies on this order.
    octets.push_back(static_cast<uint8_t>(c & 0xFF));
    octets.push_back(static_cast<uint8_t>(c >> 8));
  }
  return octets;
}

String TexteDepuisOctetsRegistre(const std::vector<uint8_t>& AOctets) {
  String texte;
  for (std::size_t i = 0; i < AOctets.size(); i += 2) {
    const uint8_t fort = i + 1 < AOctets.size() ? AOctets[i + 1] : 0;
    const char16_t c = static_cast<char16_t>(AOctets[i] | fort << 8);
    // Stopping at a null lets values stored with or without a final null read the same. The bytes
    // 41 00 42 give "AB", the missing high byte counting as 0.
    if (c == 0) break;
    texte += c;
  }
  return texte;
}

std::vector<uint8_t> OctetsDwordRegistre(uint32_t AValeur) {
  return {static_cast<uint8_t>(AValeur), static_cast<uint8_t>(AValeur >> 8), static_cast<uint8_t>(AValeur >> 16),
          static_cast<uint8_t>(AValeur >> 24)};
}

bool DwordDepuisOctetsRegistre(const std::vector<uint8_t>& AOctets, uint32_t& AValeur) {
  if (AOctets.size() != 4) return false;
  // The top byte is widened before its shift because 128 or more shifted by 24 would not fit a
  // signed int. The bytes 78 56 34 12 give 0x12345678.
  AValeur = AOctets[0] | AOctets[1] << 8 | AOctets[2] << 16 | static_cast<uint32_t>(AOctets[3]) << 24;
  return true;
}

String DossierRegistreUtilisateur() {
  return TPath::Combine({Utf8VersString(platform::DossierConfigurationUtilisateur()), kNomDossierSociete});
}

String CleRegistreApplication(StringView AIdProduit, const TypeVersion& AVersion) {
  return u"Software\\Quorlane\\" + String(AIdProduit) + u"\\" + AVersion.VersionPrincipale().EnChaine(u".") + u"\\";
}

namespace {

// A static inside a function is built on first use, so it does not depend on the initialisation
// order of other files. It holds null until InitialiserRegistreProcessus fills it.
std::unique_ptr<TRegistre>& RegistreProcessusTenu() {
  static std::unique_ptr<TRegistre> registre;
  return registre;
}

}  // namespace

void InitialiserRegistreProcessus(IInformationApplication& AInformation) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  auto registre = std::make_unique<TRegistre>();
  registre->SetCleApplication(CleRegistreApplication(AInformation.IdProduit(), AInformation.GetVersion()));
  // The new store replaces the old one once it is complete. The old one is destroyed here, so a
  // pointer obtained earlier from RegistreProcessus must not be kept across this call.
  RegistreProcessusTenu() = std::move(registre);
}

TRegistre* RegistreProcessus() { return RegistreProcessusTenu().get(); }

TRegistre::TRegistre() : TRegistre(DossierRegistreMachine(), DossierRegistreUtilisateur()) {}

TRegistre::TRegistre(String ADossierMachine, String ADossierUtilisateur)
    : FDossierMachine(std::move(ADossierMachine)), FDossierUtilisateur(std::move(ADossierUtilisateur)) {}

// Returns a view into FCleApplication, valid until that key is changed. One final "\" is dropped;
// an empty key stays empty.
StringView TRegistre::ClefApplicationMagasin() const {
  StringView clef = FCleApplication;
  if (clef.ends_with(u'\\')) clef.remove_suffix(1);
  return clef;
}

void TRegistre::Echouer(String AMessage) {
  FWasError = true;
  FErrorMessage = std::move(AMessage);
}

String TRegistre::Lire(const String& ADossier, StringView APath, StringView AKey) {
  FWasError = false;
  const platform::TMagasinRegistre magasin(StringVersUtf8(ADossier));
  try {
    // Thrown to be caught just below, so an overlong path is reported exactly like a key that
    // cannot be opened. Checking the key before the value keeps the two messages distinct.
    if (APath.size() > kLongueurMaxTexteRegistre) throw platform::ErreurPlateforme("RegOpenKey", platform::ERROR_INVALID_PARAMETER);
    magasin.VerifierClef(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    Echouer(Format(u"OpenKey failed for path \"%s\"", APath));
    return {};
  }
  platform::TValeurRegistre valeur;
  bool lue = AKey.size() <= kLongueurMaxTexteRegistre;
  if (lue) {
    try {
      valeur = magasin.LireValeur(StringVersUtf8(APath), StringVersUtf8(AKey));
    } catch (const platform::ErreurPlateforme&) {
      lue = false;
    }
  }
  // Data beyond the room the reader gives fails as a missing value does.
  if (!lue || valeur.Donnees.size() > kTailleMaxValeurLueRegistre) {
    Echouer(Format(u"Key \"%s\" not found in path \"%s\"", AKey, APath));
    return {};
  }
  return TexteDepuisOctetsRegistre(valeur.Donnees);
}

String TRegistre::LireClef(StringView APath, StringView AKey) { return Lire(FDossierMachine, APath, AKey); }

String TRegistre::LireUserClef(StringView APath, StringView AKey) { return Lire(FDossierUtilisateur, APath, AKey); }

void TRegistre::EcrireUserClef(StringView APath, StringView AKey, StringView AValue) {
  FWasError = false;
  platform::TMagasinRegistre magasin(StringVersUtf8(FDossierUtilisateur));
  try {
    if (APath.size() > kLongueurMaxTexteRegistre) throw platform::ErreurPlateforme("RegCreateKey", platform::ERROR_INVALID_PARAMETER);
    // The key must exist before its value is set. If the value then fails, the key created here is
    // not removed.
    magasin.CreerClef(StringVersUtf8(APath));
  } catch (const platform::ErreurPlateforme&) {
    Echouer(Format(u"CreateKey failed for path \"%s\"", APath));
    return;
  }
  try {
    // Tested before EcrireValeur is called, so a text that is too long leaves the stored value as
    // it was.
    if (AKey.size() > kLongueurMaxTexteRegistre || AValue.size() > kLongueurMaxTexteRegistre)
      throw platform::ErreurPlateforme("RegSetValue", platform::ERROR_INVALID_PARAMETER);
    const platform::TValeurRegistre valeur{platform::REG_SZ, OctetsTexteRegistre(AValue)};
    magasin.EcrireValeur(StringVersUtf8(APath), StringVersUtf8(AKey), valeur);
  } catch (const platform::ErreurPlateforme&) {
    Echouer(Format(u"RegSetValueEx failed for path \"%s\" key \"%s\"", APath, AKey));
  }
}

}  // namespace ql
