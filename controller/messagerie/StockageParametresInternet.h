// The controller's internet settings store: the SMTP server settings and the
// sender accounts through two strategies of the storage kind (0: the
// settings file, StrategiesSmtpXCFG.h; 1: the registry,
// StrategiesSmtpRegistre.h), each opening its storage anew on every call;
// the sending bundle built by the mail-sending method's manager; the change
// counter of the server settings. Main thread.
#pragma once

#include "comm/http/I_SessionsClientsHttp.h"
#include "controller/messagerie/I_StockageParametresInternet.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/configuration/ListePersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

QL_RESOURCESTRING(StockageParametresInternet_RS_JetonsOAuthAActualiser,
                  u"Les jetons OAuth pour l'envoi des e-mails doivent d'abord être actualisés.")

enum TypeGenreStockageParametresInternet : uint8_t {
  gspiFichierParametres = 0,
  gspiRegistre = 1,
};

class TStockageParametresInternet : public TImplemente<TObjetInterfacable, IStockageParametresInternet> {
  QL_CLASSE(TStockageParametresInternet, TObjetInterfacable)

 public:
  TStockageParametresInternet(TypeGenreStockageParametresInternet AGenre, uint8_t AOptions,
                              IPtr<IInformationApplication> AInformation, IPtr<IDossierSpecial> ADossierSpecial,
                              IPtr<ISessionsClientsHttp> ASessionsHttp, IPtr<IAttente> AAttente,
                              IPtr<IListePersistanceParametresApplicatif> AListePersistance,
                              IPtr<IInfosPorteeStockageParametresMessagerie> APortee = nullptr,
                              IPtr<IServiceActualisationJetonsOAuthSmtp> AActualisation = nullptr);
  // Cancels a running refresh and waits for its end.
  ~TStockageParametresInternet() override;

  TypeParametresEmail GetParametresEmail() override;
  TypeParametresSmtp GetParametresSmtp() override;
  void SetParametresSmtp(const TypeParametresSmtp& AParametres) override;
  TypeInfoExpediteurSmtp GetInfoExpediteur() override;
  TypeComptesExpediteur GetComptesExpediteur() override;
  void SetComptesExpediteur(const TypeComptesExpediteur& AComptes) override;
  TypeConfigSmtp GetConfigSmtp() override;
  void SetConfigSmtp(const TypeConfigSmtp& AConfig) override;
  uint32_t GetNumeroConfigSmtp() override { return FNumeroConfigSmtp; }
  uint8_t GetEtatMajJetonsOAuth() override { return FEtatMajJetonsOAuth; }
  void SetStrategieComptesExpediteur(IPtr<IStrategieComptesExpediteur> AStrategie) override;
  void SetStrategieConfigSmtp(IPtr<IStrategieConfigSmtp> AStrategie) override;
  uint8_t GetOptions() override { return FOptions; }
  void SetAbonneModificationComptes(IPtr<IAbonneModificationComptesExpediteur> AAbonne) override {
    FAbonneModificationComptes = std::move(AAbonne);
  }
  IPtr<IGestionnaireMethodeEnvoiEMail> GetGestionnaireMethodeEnvoiEMail() override { return FGestionnaireMethodeEnvoi; }
  void SetGestionnaireMethodeEnvoiEMail(IPtr<IGestionnaireMethodeEnvoiEMail> AGestionnaire) override {
    FGestionnaireMethodeEnvoi = std::move(AGestionnaire);
  }
  IPtr<IInterface> GetObjetAssociePrincipal() override { return FObjetAssociePrincipal; }
  void SetObjetAssociePrincipal(IPtr<IInterface> AObjet) override { FObjetAssociePrincipal = std::move(AObjet); }
  IPtr<IInterface> GetObjetAssocieSecondaire() override { return FObjetAssocieSecondaire; }
  void SetObjetAssocieSecondaire(IPtr<IInterface> AObjet) override { FObjetAssocieSecondaire = std::move(AObjet); }
  // Asks the refresh service (none: nothing is refreshed, the last state is
  // answered); with AAttendre and a refresh running, waits for its end
  // through the wait service (the main loop goes on), cancelling it when the
  // wait is abandoned, then asks again.
  uint8_t MettreAJourJetonsOAuth(bool AAttendre) override;

 private:
  IPtr<IStrategieComptesExpediteur> StrategieComptesParDefaut() const;
  IPtr<IStrategieConfigSmtp> StrategieConfigParDefaut() const;
  void CompterChangement(const TypeConfigSmtp& AConfig);

  TypeGenreStockageParametresInternet FGenre;
  uint8_t FOptions;
  IPtr<IInformationApplication> FInformation;
  IPtr<IDossierSpecial> FDossierSpecial;
  IPtr<ISessionsClientsHttp> FSessionsHttp;
  IPtr<IAttente> FAttente;
  IPtr<IListePersistanceParametresApplicatif> FListePersistance;
  IPtr<IInfosPorteeStockageParametresMessagerie> FPortee;
  IPtr<IStrategieComptesExpediteur> FStrategieComptes;
  IPtr<IStrategieConfigSmtp> FStrategieConfig;
  uint32_t FNumeroConfigSmtp = 0;
  TypeConfigSmtp FDerniereConfigSmtp;
  uint8_t FEtatMajJetonsOAuth = 0;
  IPtr<IGestionnaireMethodeEnvoiEMail> FGestionnaireMethodeEnvoi;
  IPtr<IAbonneModificationComptesExpediteur> FAbonneModificationComptes;
  IPtr<IInterface> FObjetAssociePrincipal;
  IPtr<IInterface> FObjetAssocieSecondaire;
  IPtr<IServiceActualisationJetonsOAuthSmtp> FActualisation;
};

// Reached once no refresh runs; when the wait is abandoned (the application
// stops) and AAnnuler, cancels the running refresh first, once.
class TConditionFinDAttenteMajJetonsOAuthSmtp : public TImplemente<TObjetInterfacable, IConditionFinDAttente> {
  QL_CLASSE(TConditionFinDAttenteMajJetonsOAuthSmtp, TObjetInterfacable)

 public:
  TConditionFinDAttenteMajJetonsOAuthSmtp(IPtr<IServiceActualisationJetonsOAuthSmtp> AActualisation, bool AAnnuler)
      : TImplemente(true), FActualisation(std::move(AActualisation)), FAnnuler(AAnnuler) {}
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;

 private:
  IPtr<IServiceActualisationJetonsOAuthSmtp> FActualisation;
  bool FAnnuler;
};

// How often a wait for a refresh looks at it again (ms).
inline constexpr int64_t kDelaiReveilMajJetonsOAuthMs = 100;

}  // namespace ql
