// The SAML operations of the SAML login manager.
#include <string>

#include "controller/delegation/saml/DelegationAuthentificationSaml.h"
#include "controller/delegation/saml/ProtocoleAuthentificationSaml20.h"
#include "controller/logins/GestionnairesLoginServeur.h"
#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

namespace {

// The XML text of a response the client handed in: the posted form that
// holds it, or its base64 value alone. Raises when it does not decode.
std::string TexteReponseSaml(const String& AReponse) {
  std::string texte;
  // The field name followed by an equals sign, anywhere in the text, selects the form decoder;
  // otherwise the whole string is taken as one base64 value. Both roads raise the same message, so
  // the caller cannot tell which one failed.
  if (AReponse.find(String(kChampReponseSaml) + u"=") != String::npos) {
    if (!DecoderReponseSamlPostee(AReponse, texte))
      throw Exception(ChargerChaineRessource(ProtocoleAuthentificationSaml20_RS_Base64Impossible));
    return texte;
  }
  std::vector<uint8_t> octets;
  if (!TryBase64EnOctets(AReponse, octets))
    throw Exception(ChargerChaineRessource(ProtocoleAuthentificationSaml20_RS_Base64Impossible));
  // The decoded bytes are copied one for one, with no character conversion, so an encoding
  // declared inside the XML still describes them.
  return std::string(octets.begin(), octets.end());
}

IPtr<IDelegationAuthentificationSaml> DelegationSaml(const IPtr<IGestionDelegationDAuthentification>& ADelegations,
                                                     const TGUID& AIdParametres) {
  // Without a delegation manager the answer is null, the same as for parameters that lead to no
  // SAML delegation, so callers have one test to make.
  if (!ADelegations) return nullptr;
  return Interroger<IDelegationAuthentificationSaml>(ADelegations->GetDelegationDeParametres(dcLourd, AIdParametres));
}

}  // namespace

TypeResultatReponseLogin TGestionnaireLoginServeurSaml::SeLoguerParJetonSaml(
    const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle, const String& AReponse,
    const String&, const String&, TypeGenreApplicationQuorlane, TypeModeDeLogin, TypeGenreBaseDemandee,
    const String&, const TGUID& AIdParametresDelegation, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateur) {
  // This answer stands for a missing delegation and for a response that yields no assertion
  // identification; other refusals pass on the code of the identification itself.
  TypeResultatReponseLogin resultat = RRL_LoginInconnu;
  const IPtr<IDelegationAuthentificationSaml> delegation = DelegationSaml(FDelegation, AIdParametresDelegation);
  if (!delegation) return resultat;
  std::string texte;
  // Only the decoding is covered here: an exception raised by IdentifierReponse further down
  // leaves without an entry from this method.
  try {
    texte = TexteReponseSaml(AReponse);
  } catch (const Exception& e) {
    if (const IPtr<ICustomJournal> journal = delegation->GetJournal())
      journal->Ecrire(Format(IdentificationReponseSaml_RS_EchecLecture_SS, e.Message(), e.ClassName()));
    throw;
  }
  const auto identification = Interroger<IResultatIdentificationSamlAssertion>(delegation->IdentifierReponse(texte));
  if (!identification) return resultat;
  resultat = identification->GetResultatReponseLogin();
  if (resultat != RRL_LoginOk) return resultat;
  // The output arguments are written only past the RRL_LoginOk test, so a refusal leaves the
  // caller's values as they were.
  AGenreUtilisateur = identification->GetGenreUtilisateur();
  AIdentUtilisateur = identification->GetIdentUtilisateurBasePubliee();
  const String identite = identification->GetStrIdentite();
  IPtr<ICallbackPasserelleLogin> callback;
  // With a callback found for the gateway, it hears both answers; the subscribers are told either
  // way and receive the negated flag.
  const bool viaPasserelle = ChercherCallbackPasserelle(AIdPasserelle, callback);
  if (viaPasserelle)
    callback->SignalerReponseIdentificationClient(ANomCanal, AIdInterlocuteurLogin, resultat, AGenreUtilisateur,
                                                  AIdentUtilisateur, identite);
  if (FGestionEvenementsLogin) {
    auto& invocateurs = FGestionEvenementsLogin->GetGestionnaireInvocateurs();
    invocateurs.GetInvocateur<TEvenementReponseIdentificationServeur>()->Invocateur()(
        ANomCanal, AIdInterlocuteurLogin, !viaPasserelle, AGenreUtilisateur, AIdentUtilisateur, identite, resultat);
    invocateurs.GetInvocateur<TEvenementReponseAuthentificationServeur>()->Invocateur()(
        ANomCanal, AIdInterlocuteurLogin, !viaPasserelle, resultat);
  }
  // The authentication answer reaches the gateway last, once the subscribers have been told of
  // both events; moving it up could let the pending login go on before them.
  if (viaPasserelle) callback->SignalerReponseAuthentificationClient(ANomCanal, AIdInterlocuteurLogin, resultat);
  return resultat;
}

// Returns the user's identifier when the response names the session's own user, otherwise 0; a
// missing session raises instead. Nothing is announced to a gateway or to subscribers from here.
uint32_t TGestionnaireLoginServeurSaml::VerifierJetonSamlPourSession(const TGUID& AIdSession,
                                                                     const TypeLoginOffusque& AJeton, TypeModeDeLogin,
                                                                     const TGUID& AIdParametresDelegation) {
  const IPtr<ISessionUtilisateur> session = FSessions ? FSessions->GetSession(AIdSession) : nullptr;
  if (!session) throw ENotSupportedException(ChargerChaineRessource(GestionnaireLoginServeurSaml_RS_SessionManquante));
  const IPtr<IDelegationAuthentificationSaml> delegation = DelegationSaml(FDelegation, AIdParametresDelegation);
  if (!delegation) return 0;
  const IPtr<IResultatIdentification> identification =
      delegation->IdentifierReponse(TexteReponseSaml(AJeton.GetValeur()));
  if (!identification) return 0;
  const TypeDescripteurAcces& acces = session->GetDescripteurAcces();
  // Kind and identifier must both match: a session of kind 1, user 42, answers 0 to a response for
  // kind 2, user 42.
  if (identification->GetGenreUtilisateur() != acces.GenreUtilisateur ||
      identification->GetIdentUtilisateurBasePubliee() != static_cast<uint32_t>(acces.IdentUtilisateur))
    return 0;
  return identification->GetIdentUtilisateurBasePubliee();
}

}  // namespace ql
