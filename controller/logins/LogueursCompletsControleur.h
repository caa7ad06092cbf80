// The controller's login sequences, one per kind of client and login
// method; the login managers own them, in the order the composition root
// gives them. Each builds its elementary performer
// (LogueursElementairesControleur.h) and keeps the collaborators it is
// given; nil ones are those a kind of client does not use. The own method's
// sequences also build their identification manager
// (GestionnairesIdentificationQuorlane.h): people by their login, and the
// automatic method's servers by the login memorised for their service,
// among the data servers' or the secondary servers' logins.
// AAutoriserSPRSeul: only holders of FU_SuperAdministrateur may log in to a
// data server as a client in administration mode. The sequences of the
// own method and of the token answer the administration mode only; no two
// sequences of one manager answer the same request.
#pragma once

#include "controller/delegation/cas/LogueurCompletCas.h"
#include "controller/gestionbu/I_GestionBaseUtilisateurs.h"
#include "controller/logins/I_MemorisationLoginsServices.h"
#include "controller/logins/LogueursElementairesControleur.h"
#include "controller/messagerie/I_GestionEnvoiMail.h"
#include "framework/application/I_ContexteExecution.h"
#include "security/LogueurComplet.h"

namespace ql {

// The client in administration mode, logged in by CAS; its challenge step
// recognises a user by the CAS identifier recorded in the user base.
class TLogueurCompletClientModeAdministratifCas : public TLogueurCompletCas {
  QL_CLASSE(TLogueurCompletClientModeAdministratifCas, TLogueurCompletCas)

 public:
  TLogueurCompletClientModeAdministratifCas(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, bool AAutoriserSPRSeul,
                                            IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  // The client (KAP_Client) in administration mode only, whatever the method.
  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

// The client in administration mode, logged in by WS-Federation.
class TLogueurCompletClientModeAdministratifWsFed : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletClientModeAdministratifWsFed, TLogueurComplet)

 public:
  TLogueurCompletClientModeAdministratifWsFed(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                              IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  // The client (KAP_Client) in administration mode only, whatever the method.
  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

// The client in administration mode, by the product's own method.
class TLogueurCompletClientModeAdministratifQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletClientModeAdministratifQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletClientModeAdministratifQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                 IPtr<IContexteExecution> AContexteExecution, bool AAutoriserSPRSeul,
                                                 IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

// A data server logging in with an account.
class TLogueurCompletServeurMethodeStandardQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletServeurMethodeStandardQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletServeurMethodeStandardQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                IPtr<IContexteExecution> AContexteExecution);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
};

// A data server logging in with its memorised service login.
class TLogueurCompletServeurMethodeAutomatiqueQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletServeurMethodeAutomatiqueQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletServeurMethodeAutomatiqueQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                   IPtr<IContexteExecution> AContexteExecution,
                                                   IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
  IPtr<IMemorisationLoginsServices> FMemorisationLoginsServices;
};

// A secondary server logging in with an account.
class TLogueurCompletServeurSecondaireMethodeStandardQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletServeurSecondaireMethodeStandardQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletServeurSecondaireMethodeStandardQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                          IPtr<IContexteExecution> AContexteExecution);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
};

// A secondary server logging in with its memorised service login.
class TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletServeurSecondaireMethodeAutomatiqueQuorlane(
      IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, IPtr<IContexteExecution> AContexteExecution,
      IPtr<IMemorisationLoginsServices> AMemorisationLoginsServices);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
  IPtr<IMemorisationLoginsServices> FMemorisationLoginsServices;
};

// The controller's administration console.
class TLogueurCompletAdminClientControleurQuorlane : public TLogueurCompletQuorlane {
  QL_CLASSE(TLogueurCompletAdminClientControleurQuorlane, TLogueurCompletQuorlane)

 public:
  TLogueurCompletAdminClientControleurQuorlane(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                               IPtr<IContexteExecution> AContexteExecution);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IContexteExecution> FContexteExecution;
};

// The client in administration mode, logged in by token.
class TLogueurCompletParTokenClientModeAdministratif : public TLogueurCompletParToken {
  QL_CLASSE(TLogueurCompletParTokenClientModeAdministratif, TLogueurCompletParToken)

 public:
  TLogueurCompletParTokenClientModeAdministratif(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                                 IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

// The client in administration mode, logged in by SAML.
class TLogueurCompletClientModeAdministratifSaml : public TLogueurComplet {
  QL_CLASSE(TLogueurCompletClientModeAdministratifSaml, TLogueurComplet)

 public:
  TLogueurCompletClientModeAdministratifSaml(IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI,
                                             IPtr<IGestionEnvoiMail> AGestionEnvoiMail);

  // The client (KAP_Client) in administration mode only.
  [[nodiscard]] bool EstConcernePar(TypeGenreApplicationQuorlane AGenreClient, TypeModeDeLogin AModeDeLogin,
                                    TypeMethodeDeLogin AMethodeDeLogin) override;

 private:
  IPtr<IGestionBaseUtilisateurs> FGestionBaseUTI;
  IPtr<IGestionEnvoiMail> FGestionEnvoiMail;
};

}  // namespace ql
