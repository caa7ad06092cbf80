// The controller's internet settings: the SMTP server settings, the sender
// accounts, and the sending bundle built from them by the mail-sending
// method's manager.
#pragma once

#include "comm/courriel/I_MethodeEnvoiEMail.h"
#include "comm/courriel/Type_ParametresSmtp.h"
#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/messagerie/I_StrategiesParametresSmtp.h"
#include "framework/objets/Interface.h"

namespace ql {

// Told when the sender accounts are written through SetComptesExpediteur.
struct IAbonneModificationComptesExpediteur : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C2E9B14-7F3A-4D81-B5E0-93A47C1D28F6}");

  virtual void ComptesExpediteurModifies() = 0;
};

struct IStockageParametresInternet : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{098B3FF9-4A11-4265-9B95-3D572B26FB13}");

  // The sending bundle for the stored settings: raises EAbort "Les
  // paramètres d'envoi des e-mails sont incomplets." when they are, and
  // Exception with the OAuth message when their tokens must be refreshed.
  virtual TypeParametresEmail GetParametresEmail() = 0;
  virtual TypeParametresSmtp GetParametresSmtp() = 0;
  virtual void SetParametresSmtp(const TypeParametresSmtp& AParametres) = 0;
  // The sender in use, as stored (the options do not apply).
  virtual TypeInfoExpediteurSmtp GetInfoExpediteur() = 0;
  // As stored, but EnvoyerSurLeServeur false with option 4.
  virtual TypeComptesExpediteur GetComptesExpediteur() = 0;
  virtual void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) = 0;
  virtual TypeConfigSmtp GetConfigSmtp() = 0;
  virtual void SetConfigSmtp(const TypeConfigSmtp& AConfig) = 0;
  // Grows each time the server settings read or written differ from the
  // last ones seen (1 after the first read).
  virtual uint32_t GetNumeroConfigSmtp() = 0;
  virtual uint8_t GetEtatMajJetonsOAuth() = 0;
  // Nil restores the storage kind's default strategy.
  virtual void SetStrategieComptesExpediteur(IPtr<IStrategieComptesExpediteur> AStrategie) = 0;
  virtual void SetStrategieConfigSmtp(IPtr<IStrategieConfigSmtp> AStrategie) = 0;
  virtual uint8_t GetOptions() = 0;
  virtual void SetAbonneModificationComptes(IPtr<IAbonneModificationComptesExpediteur> AAbonne) = 0;
  // The mail-sending method's manager; nil removes it.
  virtual IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() = 0;
  virtual void SetGestionnaireMethodeEnvoiEMail(IPtr<IGestionnaireMethodeEnvoiEMail> AGestionnaire) = 0;
  // Two objects other components keep with the settings; the store does not
  // use them.
  virtual IPtr<IInterface> GetObjetAssociePrincipal() = 0;
  virtual void SetObjetAssociePrincipal(IPtr<IInterface> AObjet) = 0;
  virtual IPtr<IInterface> GetObjetAssocieSecondaire() = 0;
  virtual void SetObjetAssocieSecondaire(IPtr<IInterface> AObjet) = 0;
  // Asks the refresh of the SMTP account's OAuth tokens; answers its state
  // (4: running).
  virtual uint8_t MettreAJourJetonsOAuth(bool AAttendre) = 0;
};

struct IStockageParametresInternet;

// The refresh of the SMTP account's OAuth tokens, run away from the caller:
// Actualiser starts it (or reports on the one running) for AStockage's
// settings and answers its state (kEtatMajJetonsOAuthEnCours while it runs);
// the new tokens go back through AStockage's SetConfigSmtp.
struct IServiceActualisationJetonsOAuthSmtp : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{A4E1C7B2-5D38-4F96-8B0A-2C7E91D64F35}");

  virtual uint8_t Actualiser(IStockageParametresInternet& AStockage, const IPtr<ISessionsClientsHttp>& ASessionsHttp) = 0;
  [[nodiscard]] virtual bool EstEnCours() = 0;
  virtual void Annuler() = 0;
};

// Sending through the controller's server is not offered.
inline constexpr uint8_t kOptionStockageSansEnvoiSurLeServeur = 4;
// Refresh state: a refresh is running.
inline constexpr uint8_t kEtatMajJetonsOAuthEnCours = 4;

}  // namespace ql
