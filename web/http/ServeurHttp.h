// TServeurHttp: the generic HTTP server. It owns the I/O thread of one URL
// prefix and does, on the main thread, what that thread hands over: the
// start and stop (waiting for their outcome), the thread's traces and
// errors relayed to the subscribers, and each request's headers and body
// passed to the derived server's two passes.
//
// The server is an idle service of the application (TServicesApplication,
// dsiIdle, psiIndifferent), active while its thread exists. A processing
// cycle may run inside another one (a handler that waits runs the idle
// services): notifications are still delivered then, but requests are
// handled only by the outermost cycle, so that handlers never nest.
//
// Main thread only, except the exchange factory (CreerEchange,
// LibererEchange), which the I/O thread calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/I_Attente.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/containers/ObjetEmpilable.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"
#include "platform/reseau/ApiServeurHttp.h"
#include "web/http/I_AbonneSequenceurServeurHttp.h"
#include "web/http/I_FabriqueEchangesServeurHttp.h"
#include "web/http/I_GestionServeurHttp.h"
#include "web/http/ThreadServeurHttp.h"

namespace ql {

QL_RESOURCESTRING(ServeurHttp_RS_EchecDemarrage, u"Échec du démarrage du serveur HTTP.")

// A subscriber of a server: the I/O thread's notifications, and the end of
// the thread (with the server's re-entrance counter at that moment).
struct IAbonneServeurHttp : virtual IAbonneSequenceurServeurHttp {
  static constexpr TGUID IID = QL_GUID("{4E0C2B7A-9D35-4C1E-8F62-3B1A7D90E5C4}");

  virtual void TraiterArret(int32_t ACompteurReentrance) = 0;
};

struct IConditionAttenteActivationServeurHttp : virtual IConditionFinDAttente {
  static constexpr TGUID IID = QL_GUID("{A83F51D2-6C07-4B9E-92D4-0E7C5B1F3A68}");

  // Raises the failure recorded, if any, with the texts collected.
  virtual void VerifierEchec() = 0;
};

// The outcome of a start (AActivation) or a stop, as a subscriber sees it.
class TConditionAttenteActivationServeurHttp
    : public TImplemente<TObjetInterfacable, IAbonneServeurHttp, IConditionAttenteActivationServeurHttp> {
  QL_CLASSE(TConditionAttenteActivationServeurHttp, TObjetInterfacable)

 public:
  explicit TConditionAttenteActivationServeurHttp(bool AActivation) : TImplemente(true), FActivation(AActivation) {}

  void TraiterFinInitialisation() override;
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String& AErreur) override;
  void TraiterArret(int32_t ACompteurReentrance) override;
  // AForcer: the application is stopping.
  bool EstAtteinte(bool AForcer, bool AApresTraitement) override;
  void VerifierEchec() override;

 private:
  void AjouterMessage(const String& ATexte);

  const bool FActivation;
  bool FTermine = false;
  bool FEchec = false;
  String FMessage;
};

class TServeurHttp
    : public TImplemente<TObjetInterfacable, IGestionServeurHttp, IFabriqueEchangesServeurHttp, IServiceQuorlane> {
  QL_CLASSE(TServeurHttp, TObjetInterfacable)

 public:
  // APrefixeUrl: the prefix the thread listens to (may be empty);
  // ATexteServeur: the Server response header (empty: the application's
  // name and version when it is known). Takes the wait object of the
  // application (raises when absent) and registers the server as an idle
  // service, not active.
  TServeurHttp(String APrefixeUrl, String ATexteServeur, platform::TParametresServeurHttp AParametres = {});

  // Stops the server and leaves the application services: the owner calls
  // it before dropping its reference (the registry holds one).
  void Fermer();

  // IServiceQuorlane. SetActif(true) starts the I/O thread and waits until
  // it listens (raising what made the start fail); SetActif(false) stops it
  // and waits for its end, never raising.
  bool GetActif() override { return EstActif(); }
  void SetActif(bool AActif) override;
  bool Executer() override { return Traiter(); }
  bool Entrer() override;
  void Sortir() override;

  bool EstActif() const { return FThread != nullptr; }
  // One processing cycle; false when the thread ended meanwhile (run again
  // soon).
  bool Traiter();
  int32_t GetCompteurReentrance() const { return FCompteurReentrance; }

  void AjouterAbonne(const IPtr<IAbonneServeurHttp>& AAbonne);
  void RetirerAbonne(const IPtr<IAbonneServeurHttp>& AAbonne);

  // IFabriqueEchangesServeurHttp (I/O thread).
  IPtr<TEchangeServeurHttp> CreerEchange() override;
  void LibererEchange(TEchangeServeurHttp* AEchange) override;

  // IGestionServeurHttp: the two passes (the headers pass does nothing here)
  // and the cancel of the requests waiting in the server's list.
  void TraiterEntetesRequete(TEchangeServeurHttp* AEchange) override;
  void TraiterCorpsRequete(TEchangeServeurHttp* AEchange) override = 0;
  void AnnulerTraitementsEnCours() override;
  // Keeps the exchange until its deferred reply goes; the replies still
  // deferred when the server stops are abandoned (503).
  void ArmerReponseDifferee(TEchangeServeurHttp* AEchange, std::function<void()> AEnvoyer) override;
  std::size_t NombreReponsesDifferees() const { return FReponsesDifferees.size(); }

  const String& GetPrefixeUrl() const { return FPrefixeUrl; }
  const String& GetCheminUrl() const { return FCheminUrl; }
  const String& GetTexteServeur() const { return FTexteServeur; }

 protected:
  ~TServeurHttp() override;

  // The responses the I/O thread gives by itself, asked at each start (nil:
  // every request reaches the main thread).
  virtual std::shared_ptr<TReponsesGardeesHttp> ReponsesGardees() const { return nullptr; }
  // Delivers a text to every subscriber's TraiterErreur.
  void DiffuserErreur(const String& AErreur);

  // The pass of an exchange, on the main thread.
  QL_VERIFICATEUR_SEQUENCE(FSequence);

 private:
  class TAbonnes;

  void ArreterThread();
  void AbandonnerReponsesDifferees();

  IPtr<IAttente> FAttente;
  const String FPrefixeUrl;
  String FCheminUrl;
  String FTexteServeur;
  const platform::TParametresServeurHttp FParametres;
  std::unique_ptr<TThreadServeurHttp> FThread;
  TPileObjetsEmpilables FNotifications;
  TPileObjetsEmpilables FGestions;
  std::vector<IPtr<IAbonneServeurHttp>> FAbonnes;
  int32_t FCompteurReentrance = 0;
  bool FInscrit = false;
  std::vector<IPtr<TEchangeServeurHttp>> FReponsesDifferees;
};

}  // namespace ql
