// The login manager of the product's own method. Before the common last step
// (Loguer), the client is identified by a challenge answered with the cipher
// of its login, then authenticated by a second challenge answered with the
// cipher of its login and password fingerprint; the keys are those of
// ChiffreurDepuisLogin and ChiffreurDepuisLoginEtMotDePasse, and neither the
// login nor the password crosses the wire. Between the two steps the only
// state is the authentication cipher, which the caller keeps. Main thread
// only, as its base.
//
// The journal lines name the client, the user and the results; never a
// challenge, an answer, a fingerprint, a salt or opaque login data.
#pragma once

#include "controller/logins/GestionnairesLoginServeur.h"
#include "controller/logins/I_GestionnairesLoginServeur.h"

namespace ql {

class TGestionnaireLoginServeurQuorlane
    : public TImplemente<TGestionnaireLoginServeur, IGestionnaireLoginServeurQuorlane> {
  QL_CLASSE(TGestionnaireLoginServeurQuorlane, TGestionnaireLoginServeur)

 public:
  using TImplemente::TImplemente;

  // Asks the sequence serving the client (which must be an own-method
  // sequence: EInvalidCast otherwise) to identify the user. On RRL_LoginOk,
  // the gateway's callback, when there is one, then the subscribers hear the
  // identification; an empty password (but with ML_ServiceAuto) turns it
  // into RRL_MotDePasseIncorrect before anyone hears of it. A failed
  // identification is heard by nobody.
  [[nodiscard]] TypeResultatReponseLogin IdentifierUtilisateur(
      const String& ANomCanal, const TGUID& AIdPasserelle, const TGUID& AIdInterlocuteurLogin,
      TypeGenreApplicationQuorlane AGenreClient, const std::vector<uint8_t>& ADefiIdentification,
      const std::vector<uint8_t>& AReponseDefiIdentification, TypeModeDeLogin AModeLogin,
      TypeMethodeDeLogin AMethodeLogin, const String& AGUIDService, TypeGenreBaseDemandee AGenreBaseDemandee,
      const String& AIdentifiantBase, uint8_t& AGenreUtilisateur, uint32_t& AIdentUtilisateurBaseDemandee,
      uint32_t& AIdentUtilisateurBasePubliee, TCompareOptions& AModeComparaisonLogin,
      TCompareOptions& AModeComparaisonMotDePasse, TypeMotDePasseOffusque& AAlea,
      IPtr<IChiffreur>& AChiffreurAuthentification) override;
  [[nodiscard]] TypeResultatReponseLogin AuthentifierUtilisateur(
      const TGUID& AIdInterlocuteurLogin, const String& ANomCanal, const TGUID& AIdPasserelle,
      const std::vector<uint8_t>& ADefiAuthentification, const std::vector<uint8_t>& AReponseDefiAuthentification,
      const IPtr<IChiffreur>& AChiffreurAuthentification) override;
  // gsClientExecutable: a direct connection, no gateway; gsClientHttp: the
  // administration mode whatever AModeLogin says; gsApplicative and gsApi:
  // nothing is created. Without a sessions manager nothing is created.
  void GetJetonLogin(TypeGenreSession AGenreSession, TypeProduitQuorlane AProduit,
                     TypeGenreApplicationQuorlane AGenreApplicatif, const TGUID& AIdInterlocuteur,
                     const IPtr<IInterlocuteur>& AInterlocuteur, TypeStatutConnexion AStatutDemande,
                     TypeStatutConnexion AStatut, uint8_t AGenreUtilisateur, uint32_t AIdent,
                     TypeProtocoleLogin AProtocole, TypeModeDeLogin AModeLogin, bool AAttribuerNouveauJeton,
                     bool ACreerSession, const String& ANomEspace, TGUID& AJetonLogin) override;
  // A token that no session of AIdInterlocuteur holds closes nothing.
  void FermerSessionUtilisateurDId(const TGUID& AJetonLogin, const TGUID& AIdInterlocuteur,
                                   const IPtr<IInterlocuteur>& AInterlocuteur) override;

 private:
  QL_VERIFICATEUR_SEQUENCE(FSequenceQuorlane);
};

}  // namespace ql
