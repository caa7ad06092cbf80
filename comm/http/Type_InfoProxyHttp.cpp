/*
 * Reads and writes the machine's default proxy configuration as three values under one key of the
 * registry store. Reading starts from a record holding its defaults and overwrites just the fields
 * whose value is stored, so a partial configuration is accepted. In both directions a platform
 * error becomes an EExceptionWinhttp that keeps the error code and names the WinHTTP call it
 * stands for.
 */
#include "comm/http/Type_InfoProxyHttp.h"

#include "framework/application/ObjRegistre.h"
#include "framework/internet/ExceptionWinhttp.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/MagasinRegistre.h"

namespace ql {

namespace {

// The value ANom of the default configuration's key; false when the key or
// the value is missing. A value of another type raises ERROR_BADDB.
bool LireValeurProxyParDefaut(const platform::TMagasinRegistre& AMagasin, const char16_t* ANom, uint32_t AType,
                              platform::TValeurRegistre& AValeur) {
  const std::string clef = StringVersUtf8(kClefConfigProxyParDefaut);
  if (!AMagasin.ClefExiste(clef)) return false;
  try {
    AValeur = AMagasin.LireValeur(clef, StringVersUtf8(ANom));
  } catch (const platform::ErreurPlateforme& e) {
    // A missing value is an ordinary result that leaves the caller's default in place; other codes
    // go on to GetConfigProxyParDefaut, which converts them.
    if (e.Code() == platform::ERROR_FILE_NOT_FOUND) return false;
    throw;
  }
  if (AValeur.Type != AType) throw platform::ErreurPlateforme("RegQueryValue", platform::ERROR_BADDB);
  return true;
}

}  // namespace

TypeInfoProxyHttp GetConfigProxyParDefaut() {
  try {
    const platform::TMagasinRegistre magasin(StringVersUtf8(DossierRegistreMachine()));
    TypeInfoProxyHttp info;
    platform::TValeurRegistre valeur;
    // The bytes are decoded only once the value was found with the right type; a REG_DWORD whose
    // bytes do not decode raises the same ERROR_BADDB as a wrong type.
    if (LireValeurProxyParDefaut(magasin, kValeurGenreConfigProxy, platform::REG_DWORD, valeur) &&
        !DwordDepuisOctetsRegistre(valeur.Donnees, info.GenreConfig))
      throw platform::ErreurPlateforme("RegQueryValue", platform::ERROR_BADDB);
    if (LireValeurProxyParDefaut(magasin, kValeurServeurProxy, platform::REG_SZ, valeur))
      info.ServeurProxy = TexteDepuisOctetsRegistre(valeur.Donnees);
    if (LireValeurProxyParDefaut(magasin, kValeurPasDeProxyPour, platform::REG_SZ, valeur))
      info.PasDeProxyPour = TexteDepuisOctetsRegistre(valeur.Donnees);
    return info;
  } catch (const platform::ErreurPlateforme& e) {
    throw EExceptionWinhttp(static_cast<uint32_t>(e.Code()), ComplInfoAppelWinhttp(awGetDefaultProxyConfiguration));
  }
}

void SetConfigProxyParDefaut(const TypeInfoProxyHttp& AInfoProxy) {
  try {
    platform::TMagasinRegistre magasin(StringVersUtf8(DossierRegistreMachine()));
    const std::string clef = StringVersUtf8(kClefConfigProxyParDefaut);
    // The key comes first, so that the three values have a place to go on a machine that never had
    // a configuration.
    magasin.CreerClef(clef);
    magasin.EcrireValeur(clef, StringVersUtf8(kValeurGenreConfigProxy),
                         {platform::REG_DWORD, OctetsDwordRegistre(AInfoProxy.GenreConfig)});
    // Empty lists are written too, replacing whatever an earlier configuration left there.
    magasin.EcrireValeur(clef, StringVersUtf8(kValeurServeurProxy),
                         {platform::REG_SZ, OctetsTexteRegistre(AInfoProxy.ServeurProxy)});
    magasin.EcrireValeur(clef, StringVersUtf8(kValeurPasDeProxyPour),
                         {platform::REG_SZ, OctetsTexteRegistre(AInfoProxy.PasDeProxyPour)});
  } catch (const platform::ErreurPlateforme& e) {
    throw EExceptionWinhttp(static_cast<uint32_t>(e.Code()), ComplInfoAppelWinhttp(awSetDefaultProxyConfiguration));
  }
}

}  // namespace ql
