#include "framework/invocation/services/ReponseDifferee.h"

#include <exception>
#include <memory>
#include <utility>

#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/boucle/BouclePrincipale.h"
#include "framework/invocation/services/I_InfoServiceInvocable.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql {

namespace {

// The scopes open on this thread: the request a transport serves now, and
// the method the generic proxy calls for it.
thread_local TPorteeAppelServi* PorteeAppelCourante = nullptr;
thread_local TPorteeMethodeServie* PorteeMethodeCourante = nullptr;

}  // namespace

struct TReponseDifferee::TEtat {
  TDestinationReponseDifferee Destination;
  IPtr<IInfoServiceInvocable> InfoService;
  int32_t IndiceMethode = 0;
  TypeClasseFormatSerialisation Format = nullptr;
  IPtr<IContexteSerialisation> Contexte;
  TEcritureReponseDifferee Ecrire;
  bool AvecResultat = false;
  // The method has not returned yet: an answer completed meanwhile is kept
  // for the transport to send as a direct one.
  bool EnCours = true;
  bool Terminee = false;
  bool Gardee = false;
  uint8_t Statut = 0;
  std::vector<uint8_t> Octets;
  bool AvecMinuterie = false;
  TBouclePrincipale::TIdMinuterie Minuterie = 0;

  TEtat() = default;
  TEtat(const TEtat&) = delete;
  TEtat& operator=(const TEtat&) = delete;
  // The last handle went without a completion: the caller is told so.
  ~TEtat() {
    if (Terminee || !Destination.SerialiserException) return;
    try {
      std::vector<uint8_t> octets =
          Destination.SerialiserException(Exception(ChargerChaineRessource(ReponseDifferee_RS_AppelAbandonne)));
      if (TBouclePrincipale::EstThreadPrincipal()) {
        Livrer(1, std::move(octets));
      } else if (Destination.Envoyer) {
        // The sender belongs to the main thread.
        TBouclePrincipale::Poster([envoyer = Destination.Envoyer, octets = std::move(octets)]() mutable {
          envoyer(1, std::move(octets));
        });
      }
    } catch (...) {
      // Nothing is left to tell it to.
    }
  }

  void Livrer(uint8_t AStatut, std::vector<uint8_t> AOctets) {
    if (Terminee) return;
    Terminee = true;
    if (AvecMinuterie) {
      AvecMinuterie = false;
      static_cast<void>(TBouclePrincipale::AnnulerMinuterie(Minuterie));  // done already when it ran
    }
    // What the sender holds (the connection, the exchange) goes with it.
    const TDestinationReponseDifferee destination = std::exchange(Destination, {});
    if (EnCours) {
      Gardee = true;
      Statut = AStatut;
      Octets = std::move(AOctets);
      return;
    }
    if (destination.Envoyer) destination.Envoyer(AStatut, std::move(AOctets));
  }

  // Nothing is answered through the handle any more.
  void Couper() {
    Terminee = true;
    Gardee = false;
    Destination = {};
    if (AvecMinuterie) {
      AvecMinuterie = false;
      static_cast<void>(TBouclePrincipale::AnnulerMinuterie(Minuterie));
    }
  }

  void LivrerException(const std::exception& AException) {
    if (Terminee || !Destination.SerialiserException) return;
    Livrer(1, Destination.SerialiserException(AException));
  }

  // The method's answer with its result at AValeur (nil: without one),
  // written as the generic proxy writes a direct answer.
  std::vector<uint8_t> EcrireReponse(const void* AValeur, size_t ATaille) const {
    if (Ecrire) {
      if ((AValeur != nullptr) != AvecResultat)
        throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
      return Ecrire(AValeur, ATaille);
    }
    TInfoMethodeServiceInvocable& methode = *InfoService->GetMethode(IndiceMethode);
    std::unique_ptr<TPlanAppel> planProvisoire;
    const TPlanAppel& plan = methode.PlanAppel(planProvisoire);
    if ((AValeur != nullptr) != AvecResultat ||
        (AValeur != nullptr && static_cast<size_t>(plan[0].Parametre->Taille()) != ATaille))
      throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
    if (AValeur == nullptr) return {};
    TTamponsMessage tampons;
    TMemoryStream& flux = tampons.Flux();
    TFormateurBinaireLocal& formateur = tampons.Ecrivain(Contexte);
    const TEtapeParametreAppel& resultat = plan[0];
    TConteneurParametre* conteneur = resultat.Parametre->CreerConteneur();
    try {
      resultat.CopierValeur(AValeur, conteneur->GetAdresseValeur(), false);
      resultat.Ecrire(conteneur, formateur, Format, resultat.EntreeSortieParValeur());
    } catch (...) {
      resultat.Parametre->LibererConteneur(conteneur, true);
      throw;
    }
    resultat.Parametre->LibererConteneur(conteneur, true);
    return std::vector<uint8_t>(flux.Memory(), flux.Memory() + flux.GetSize());
  }
};

// ---- TReponseDifferee ----

TReponseDifferee::TReponseDifferee(std::shared_ptr<TEtat> AEtat) : FEtat(std::move(AEtat)) {}

void TReponseDifferee::DefinirDelai(int64_t ADelaiMs, const TResourceString& AMessage) {
  if (!FEtat || FEtat->Terminee) return;
  if (FEtat->AvecMinuterie) static_cast<void>(TBouclePrincipale::AnnulerMinuterie(FEtat->Minuterie));
  // The timer holds the answer until it runs: a completion cancels it.
  FEtat->Minuterie = TBouclePrincipale::ProgrammerMinuterie(ADelaiMs, [etat = FEtat, message = &AMessage] {
    etat->AvecMinuterie = false;
    etat->LivrerException(Exception(ChargerChaineRessource(*message)));
  });
  FEtat->AvecMinuterie = true;
}

void TReponseDifferee::Terminer() { TerminerAvecValeur(nullptr, 0); }

void TReponseDifferee::TerminerAvecValeur(const void* AValeur, size_t ATaille) {
  // Off the main thread only what never changes is read here.
  if (!FEtat || (TBouclePrincipale::EstThreadPrincipal() && FEtat->Terminee)) return;
  // Written now, whatever the thread: the value is the caller's only for
  // the call.
  std::vector<uint8_t> octets = FEtat->EcrireReponse(AValeur, ATaille);
  if (TBouclePrincipale::EstThreadPrincipal()) {
    FEtat->Livrer(0, std::move(octets));
    return;
  }
  TBouclePrincipale::Poster([etat = FEtat, octets = std::move(octets)]() mutable { etat->Livrer(0, std::move(octets)); });
}

void TReponseDifferee::TerminerEnEchec(const std::exception& AException) {
  if (!FEtat) return;
  if (!TBouclePrincipale::EstThreadPrincipal()) {
    // The sender belongs to the main thread: the failure goes there by its
    // message.
    TBouclePrincipale::Poster([etat = FEtat, message = MessageException(AException)] {
      etat->LivrerException(Exception(message));
    });
    return;
  }
  FEtat->LivrerException(AException);
}

bool TReponseDifferee::EstTerminee() const { return FEtat && FEtat->Terminee; }

TReponseDifferee PrendreReponseDifferee() {
  TPorteeMethodeServie* methode = PorteeMethodeCourante;
  if (methode == nullptr || methode->FAppel == nullptr || methode->FFermee) return {};
  TPorteeAppelServi& appel = *methode->FAppel;
  if (appel.FEtat) return TReponseDifferee(appel.FEtat);
  if (methode->FEcrire) {
    auto etat = std::make_shared<TReponseDifferee::TEtat>();
    etat->Destination = appel.FDestination;
    etat->Ecrire = methode->FEcrire;
    etat->AvecResultat = methode->FAvecResultat;
    appel.FEtat = etat;
    return TReponseDifferee(std::move(etat));
  }
  if (!methode->FInfoService) return {};
  TInfoMethodeServiceInvocable& info = *methode->FInfoService->GetMethode(methode->FIndiceMethode);
  std::unique_ptr<TPlanAppel> planProvisoire;
  const TPlanAppel& plan = info.PlanAppel(planProvisoire);
  // Only the result may be written later.
  for (int32_t i = plan.AvecValeurRetour ? 1 : 0; i < plan.NombreParametres(); ++i)
    if (plan[i].Sortant()) return {};
  auto etat = std::make_shared<TReponseDifferee::TEtat>();
  etat->Destination = appel.FDestination;
  etat->InfoService = IPtr<IInfoServiceInvocable>(methode->FInfoService);
  etat->IndiceMethode = methode->FIndiceMethode;
  etat->Format = methode->FFormat;
  etat->Contexte = IPtr<IContexteSerialisation>(methode->FContexte);
  etat->AvecResultat = plan.AvecValeurRetour;
  appel.FEtat = etat;
  return TReponseDifferee(std::move(etat));
}

// ---- TPorteeAppelServi ----

TPorteeAppelServi::TPorteeAppelServi(TDestinationReponseDifferee ADestination)
    : FDestination(std::move(ADestination)),
      FPrecedente(PorteeAppelCourante),
      FExceptionsEnCours(std::uncaught_exceptions()) {
  PorteeAppelCourante = this;
}

TPorteeAppelServi::~TPorteeAppelServi() {
  if (PorteeAppelCourante == this) PorteeAppelCourante = FPrecedente;
  if (!FEtat) return;
  if (std::uncaught_exceptions() > FExceptionsEnCours) {
    FEtat->Couper();
    return;
  }
  // From now on the answer goes when completed.
  FEtat->EnCours = false;
}

bool TPorteeAppelServi::PrendreReponseTerminee(uint8_t& AStatut, std::vector<uint8_t>& AOctets) {
  if (!FEtat) return false;
  FEtat->EnCours = false;
  if (!FEtat->Gardee) return false;
  FEtat->Gardee = false;
  AStatut = FEtat->Statut;
  AOctets = std::move(FEtat->Octets);
  return true;
}

TPorteeAppelServi* TPorteeAppelServi::Reserver() {
  TPorteeAppelServi* appel = PorteeAppelCourante;
  if (appel != nullptr) PorteeAppelCourante = appel->FPrecedente;
  return appel;
}

// ---- TPorteeMethodeServie ----

TPorteeMethodeServie::TPorteeMethodeServie(TPorteeAppelServi* AAppel, const IPtr<IInfoServiceInvocable>& AInfoService,
                                           int32_t AIndiceMethode, TypeClasseFormatSerialisation AFormat,
                                           const IPtr<IContexteSerialisation>& AContexte)
    : FAppel(AAppel),
      FPrecedente(PorteeMethodeCourante),
      FInfoService(AInfoService.Get()),
      FIndiceMethode(AIndiceMethode),
      FFormat(AFormat),
      FContexte(AContexte.Get()) {
  PorteeMethodeCourante = this;
}

TPorteeMethodeServie::TPorteeMethodeServie(TPorteeAppelServi* AAppel, bool AAvecResultat,
                                           TEcritureReponseDifferee AEcrire)
    : FAppel(AAppel),
      FPrecedente(PorteeMethodeCourante),
      FAvecResultat(AAvecResultat),
      FEcrire(std::move(AEcrire)) {
  PorteeMethodeCourante = this;
}

TPorteeMethodeServie::~TPorteeMethodeServie() {
  PorteeMethodeCourante = FPrecedente;
  // The method raised: its exception is the answer, the handle is cut.
  if (!FFermee && FAppel != nullptr && FAppel->FEtat) {
    FAppel->FEtat->Couper();
    FAppel->FEtat = nullptr;
  }
}

bool TPorteeMethodeServie::Fermer() {
  FFermee = true;
  return FAppel != nullptr && FAppel->FEtat != nullptr;
}

}  // namespace ql
