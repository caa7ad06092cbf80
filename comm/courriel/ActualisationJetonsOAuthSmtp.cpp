/*
 * Renews the access token of a mail account by posting its refresh token to the token endpoint.
 * ActualiserJetonsOAuthSmtp drives the exchange: it builds the form body from the settings, checks
 * the endpoint's URL, sends the request and passes the answer to
 * LireReponseActualisationJetonsOAuth, which writes the new tokens into the same settings object.
 * Failures, exceptions included, come back as false, and the outcome of an exchange is traced
 * without its body.
 */
#include "comm/courriel/ActualisationJetonsOAuthSmtp.h"

#include <limits>
#include <string_view>

#include "comm/http/ClientHttp.h"
#include "comm/http/TracesClientsHttp.h"
#include "framework/base/Format.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/serialisation/JSONUtilitaire.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

// The values are encoded one by one before being joined, since a "&" or "=" inside a secret would
// otherwise be read as the start of another field or value.
std::vector<uint8_t> CorpsActualisationJetonsOAuth(const TypeConfigOAuthSmtp& AConfig) {
  const String corps = u"grant_type=refresh_token&client_id=" + EncoderComposantUrl(AConfig.IdClient.GetValeur()) +
                       u"&client_secret=" + EncoderComposantUrl(AConfig.SecretClient.GetValeur()) +
                       u"&refresh_token=" + EncoderComposantUrl(AConfig.JetonActualisation.GetValeur());
  const std::string octets = StringVersUtf8(corps);
  return {octets.begin(), octets.end()};
}

namespace {

// The seconds of "expires_in": a non-negative 32-bit integer, or a string
// of 1 to 9 digits.
bool LireDuree(const TJSONUtilitaire::TJson* AObjet, int64_t& ASecondes) {
  int32_t entier = 0;
  if (TJSONUtilitaire::GetInteger(AObjet, u"expires_in", entier)) {
    // A negative number ends the reading at once, without trying the text form.
    if (entier < 0) return false;
    ASecondes = entier;
    return true;
  }
  String texte;
  if (!TJSONUtilitaire::GetStringNative(AObjet, u"expires_in", texte)) return false;
  // Nine digits at most keep the value within 999999999, so neither this loop nor the later
  // multiplication by 1000 can overflow 64 bits. "3600" builds up as 3, 36, 360, 3600.
  if (texte.empty() || texte.size() > 9) return false;
  int64_t valeur = 0;
  for (const char16_t c : texte) {
    if (c < u'0' || c > u'9') return false;
    valeur = valeur * 10 + (c - u'0');
  }
  ASecondes = valeur;
  return true;
}

}  // namespace

bool LireReponseActualisationJetonsOAuth(const std::vector<uint8_t>& AReponse, StringView AStatut,
                                         StringView ATypeContenu, TypeConfigOAuthSmtp& AConfig,
                                         int64_t AMaintenantUtcMs) {
  try {
    // The content type is matched by its beginning, so a charset parameter after it is accepted.
    if (AStatut != u"200" || !ATypeContenu.starts_with(u"application/json")) return false;
    const std::unique_ptr<TValeurJson> objet = TJSONUtilitaire::Parse(
        Utf8VersString(std::string_view(reinterpret_cast<const char*>(AReponse.data()), AReponse.size())));
    if (!objet) return false;
    String jetonAcces;
    if (!TJSONUtilitaire::GetStringNative(objet.get(), u"access_token", jetonAcces)) return false;
    AConfig.JetonAcces.SetValeur(jetonAcces);
    int64_t secondes = 0;
    if (!LireDuree(objet.get(), secondes)) return false;
    // Seconds become milliseconds: 3600 puts the expiry 3600000 after the given time.
    AConfig.ExpirationJetonAcces = AMaintenantUtcMs + 1000 * secondes;
    String jetonActualisation;
    // This field is optional: when the answer lacks it, the settings keep the refresh token they
    // have and the renewal still succeeds.
    if (TJSONUtilitaire::GetStringNative(objet.get(), u"refresh_token", jetonActualisation))
      AConfig.JetonActualisation.SetValeur(jetonActualisation);
    return true;
  } catch (...) {
    return false;
  }
}

bool LireReponseActualisationJetonsOAuth(const std::vector<uint8_t>& AReponse, StringView AStatut,
                                         StringView ATypeContenu, TypeConfigOAuthSmtp& AConfig) {
  // The clock is read when the answer is processed, so the lifetime counts from then and not from
  // the sending of the request.
  return LireReponseActualisationJetonsOAuth(AReponse, AStatut, ATypeContenu, AConfig, GetHorodatageUtcMs());
}

bool ActualiserJetonsOAuthSmtp(ISessionsClientsHttp& ASessions, const IPtr<IAttente>& AAttente,
                               TypeConfigOAuthSmtp& AConfig) noexcept {
  // The function is noexcept, so an exception leaving it would end the program; building the body
  // and tracing therefore sit inside the try as well.
  try {
    const std::vector<uint8_t> corps = CorpsActualisationJetonsOAuth(AConfig);
    TypeUrlDecomposee url;
    if (!url.TrySetUrlComplete(AConfig.PointTermJeton) || !url.Https || url.Protocole != u"https") {
      TracerClientsHttp(u"Actualisation du jeton OAuth refusée : le point de terminaison n'est pas en https");
      return false;
    }
    // The client is declared before the request built on it, and so is destroyed after it.
    TClientHttp client(ASessions.SessionParDefaut(), url.NomServeur, url.PortTcp);
    TRequeteHttp requete(client, AAttente, u"POST", url.ParamUrl + url.ExtraInfo, url.Https, false, u"HTTP/1.1");
    // The limits are set before Executer, so that they hold while the answer is being received.
    requete.DefinirTaillesMaxReponse(kTailleMaxReponseJetonOAuth, kTailleMaxReponseJetonOAuth);
    requete.Executer(corps, u"Content-Type: application/x-www-form-urlencoded", true, 0, nullptr);
    const bool lue = LireReponseActualisationJetonsOAuth(requete.Reponse(), requete.StatutReponse(),
                                                         requete.TypeMimeReponse(), AConfig);
    // The server and the status only: the body holds the tokens.
    TracerClientsHttp(Format(u"Actualisation du jeton OAuth auprès de %0:s : statut %1:s, %2:s", url.NomServeur,
                             requete.StatutReponse(), lue ? u"jetons reçus" : u"réponse refusée"));
    return lue;
  } catch (const Exception& e) {
    TracerClientsHttp(Format(u"Actualisation du jeton OAuth en échec : %s", e.Message()));
    return false;
  } catch (...) {
    return false;
  }
}

}  // namespace ql
