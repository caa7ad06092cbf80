#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"

#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>

#include "framework/base/Encodage.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/containers/VecteurLocal.h"
#include "framework/invocation/services/InterfaceGeneree.h"
#include "framework/invocation/services/ReponseDifferee.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/services/TamponsMessage.h"
#include "framework/invocation/serialiseurs/DepotOctetsPartages.h"
#include "framework/invocation/serialiseurs/OctetsPartages.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationProxyGeneriqueServiceInvocable {
  TInitialisationProxyGeneriqueServiceInvocable() { QL_DECLARER_META_INFO_CLASSE(TProxyGeneriqueServiceInvocable); }
} const InitialisationProxyGeneriqueServiceInvocable;

// The containers of one call, one per parameter of the method, with its
// couplings. They are emptied in reverse declaration order when the call
// ends, normally or not: releasing their values on the serving side (what
// was read from the request goes with the call), not on the calling side
// (what was received belongs to the caller). Those of a method without
// couplings whose values are alone are then kept at the call's level for
// its next call of the same method; the others are freed.
class TConteneursAppel {
 public:
  TConteneursAppel(TInfoMethodeServiceInvocable& AMethode, const TPlanAppel& APlan, bool ALibererValeurs,
                   TConteneursGardes& AGardes)
      : FMethode(AMethode), FPlan(APlan), FLibererValeurs(ALibererValeurs), FGardes(AGardes) {}
  ~TConteneursAppel() {
    if (FReutilisables) {
      try {
        for (size_t i = FConteneurs.size(); i-- > 0;)
          FPlan[static_cast<int32_t>(i)].LibererValeur(FConteneurs[i]->GetAdresseValeur(), FLibererValeurs);
        if (!FRepris) Garder();
        return;
      } catch (...) {
        // Freed below, as any other container.
      }
    }
    if (FRepris) {
      // The level keeps nothing of what is freed now.
      for (auto& garde : FGardes.Elements) garde.Conteneur = nullptr;
      FGardes.Vider();
    }
    for (size_t i = FConteneurs.size(); i-- > 0;)
      FPlan[static_cast<int32_t>(i)].Parametre->LibererConteneur(FConteneurs[i], FLibererValeurs);
  }
  TConteneursAppel(const TConteneursAppel&) = delete;
  TConteneursAppel& operator=(const TConteneursAppel&) = delete;

  // Takes the containers kept for this method when its parameters still
  // have the serializers that made them; else creates them, then applies
  // the method's couplings. Those already made are freed by the destructor
  // if one fails.
  void Creer() {
    if (Reprendre()) return;
    const int32_t nombre = FPlan.NombreParametres();
    for (int32_t i = 0; i < nombre; ++i) FConteneurs.push_back(FPlan[i].Parametre->CreerConteneur());
    for (const auto& couplage : FMethode.InfoCouplages) couplage.CouplerConteneurs(FConteneurs.Elements());
    FReutilisables = FMethode.InfoCouplages.empty();
    for (int32_t i = 0; i < nombre && FReutilisables; ++i)
      FReutilisables = FPlan[i].ConteneurReutilisable && Reutilisable(*FConteneurs[static_cast<size_t>(i)]);
  }

  TConteneurParametre* operator[](int32_t AIndice) const { return FConteneurs[static_cast<size_t>(AIndice)]; }

 private:
  // A container that holds its value alone.
  static bool Reutilisable(TConteneurParametre& AConteneur) {
    return typeid(AConteneur) == typeid(TConteneurParametreValeur) && AConteneur.NombreSousConteneurs() == 0 &&
           AConteneur.NombreConteneursCouples() == 0;
  }

  // Takes the level's containers when they were kept for this method and
  // its parameters' serializers: they stay listed there, held by this call
  // until it ends.
  bool Reprendre() {
    if (FGardes.Methode.Get() != &FMethode || FGardes.Elements.size() != static_cast<size_t>(FPlan.NombreParametres()))
      return false;
    for (size_t i = 0; i < FGardes.Elements.size(); ++i)
      if (FGardes.Elements[i].Serialisateur.Get() != FPlan[static_cast<int32_t>(i)].Serialisateur) return false;
    for (const auto& garde : FGardes.Elements) FConteneurs.push_back(garde.Conteneur);
    FRepris = true;
    FReutilisables = true;
    return true;
  }
  // Hands the emptied containers to the level, with the serializers that
  // made them, in place of what it kept.
  void Garder() {
    FGardes.Vider();
    FGardes.Elements.reserve(FConteneurs.size());
    for (size_t i = 0; i < FConteneurs.size(); ++i)
      FGardes.Elements.push_back(
          {FConteneurs[i], IPtr<ISerialisateurParametre>(FPlan[static_cast<int32_t>(i)].Serialisateur)});
    FGardes.Methode = IPtr<TInfoMethodeServiceInvocable>(&FMethode);
  }

  TInfoMethodeServiceInvocable& FMethode;
  const TPlanAppel& FPlan;
  bool FLibererValeurs;
  TConteneursGardes& FGardes;
  bool FReutilisables = false;  // emptied, they serve the next call
  bool FRepris = false;         // taken from the level
  TVecteurLocal<TConteneurParametre*, 8> FConteneurs;
};

// A request or an answer is exactly what its method's parameters make: bytes
// left after them are refused, not ignored.
[[noreturn, gnu::noinline, gnu::cold]] void LeverResteNonLu() {
  throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
}
[[gnu::always_inline]] inline void VerifierToutLu(const TMemoryStream& AFlux) {
  if (!AFlux.ToutLu()) [[unlikely]] LeverResteNonLu();
}

// ---- Calls marshalled without containers (TPlanAppel::Direct) ----
//
// Each value is written, read and copied by its serializer's own operations,
// called directly, as the containers' path does through the plan's steps.

using TypeDirect = TEtapeParametreAppel::TypeDirect;

TSerialisateurParametreRaw& OctetsDirects(const TEtapeParametreAppel& AEtape) {
  return *static_cast<TSerialisateurParametreRaw*>(const_cast<void*>(AEtape.Concret));
}

TConversionRawEnPlace& ConversionDirecte(const TEtapeParametreAppel& AEtape) {
  return *static_cast<TConversionRawEnPlace*>(const_cast<void*>(AEtape.Concret));
}

const String& TexteDirect(const void* AValeur) { return *std::launder(static_cast<const String*>(AValeur)); }

// An array of bytes: its block (the address of its first byte, nil when
// empty) lies at AValeur.
void* BlocDirect(const void* AValeur) {
  void* bloc = nullptr;
  std::memcpy(&bloc, AValeur, sizeof bloc);
  return bloc;
}

[[gnu::always_inline]] inline void EcrireValeurDirecte(const TEtapeParametreAppel& AEtape, const void* AValeur,
                                                      IFormatter& AFormateur) {
  switch (AEtape.Direct) {
    case TypeDirect::Texte:
      AFormateur.EcrireString(TexteDirect(AValeur));
      return;
    case TypeDirect::TableauOctets: {
      // As the array's serializer writes single bytes into a binary
      // formatter: the count, then the bytes.
      const void* bloc = BlocDirect(AValeur);
      const int64_t nombre = NombreElementsTableauDynamique(bloc);
      AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
      if (nombre > 0) AFormateur.EcrireOctetsBruts(bloc, nombre);
      return;
    }
    case TypeDirect::Converti:
      ConversionDirecte(AEtape).EcrireValeurConvertie(AValeur, AFormateur);
      return;
    default:
      OctetsDirects(AEtape).EcrireValeur(AValeur, AFormateur);
  }
}

// Reads an array of bytes into AValeur (nil there) as the array's serializer
// does when the count is one of bytes that follow; false, nothing allocated,
// for any other count (a deposit's mark, a count refused), which the
// serializer reads its own way.
bool LireTableauOctetsDirect(const TEtapeParametreAppel& AEtape, void* AValeur, TFormateurBinaireLocal& AFormateur) {
  const int64_t nombre = AFormateur.LireInteger();
  TStream* flux = AFormateur.GetFlux();
  if (nombre < 0 || flux == nullptr || nombre > flux->GetSize() - flux->GetPosition() || nombre > kTailleMaxValeurLue)
    return false;
  auto& tableau = *static_cast<TSerialisateurParametreTableauDynamique*>(const_cast<void*>(AEtape.Concret));
  void* bloc = tableau.AllouerTableauAEcraser(nombre);
  try {
    if (nombre > 0) AFormateur.LireOctetsBruts(bloc, nombre);
  } catch (...) {
    tableau.ChangerCompteur(bloc, -1, true);
    throw;
  }
  std::memcpy(AValeur, &bloc, sizeof bloc);
  return true;
}

// Whether every array of bytes of APlan still has single bytes for
// elements, and on the calling side (AAppel, the frame) is small enough
// that its serializer would not deposit it.
bool TableauxOctetsDirects(const TPlanAppel& APlan, uint8_t* AAppel) {
  if (APlan.PlacesTableauxOctets.empty()) return true;
  for (const TEtapeParametreAppel& etape : APlan.Etapes) {
    if (etape.Direct != TypeDirect::TableauOctets) continue;
    if (!TableauOctetsSimples(*etape.Serialisateur)) return false;
    if (AAppel != nullptr &&
        NombreElementsTableauDynamique(BlocDirect(etape.AdresseDansPile(AAppel))) >= kTailleMinOctetsDeposes)
      return false;
  }
  return true;
}

// A raw value read as its serializer reads it. Inline in the call's loop:
// a value whose bytes fill its place and have no bound (an integer) is
// copied from the binary formatter's block, where its bytes are the raw
// bytes; the others, and a value past the block's end, through the
// serializer.
[[gnu::always_inline]] inline void LireOctetsDirects(TSerialisateurParametreRaw& ASerialisateur, void* AValeur,
                                                    IFormatter& AFormateur) {
  const int32_t taille = ASerialisateur.TailleUtile();
  if (taille == ASerialisateur.TSerialisateurParametreRaw::Taille() && !ASerialisateur.EstBorne()) [[likely]] {
    bool lu = false;
    SelonTailleRaw(taille, [&](auto ATaille) {
      if (const uint8_t* octets = AFormateur.LireEnPlace(ATaille)) [[likely]] {
        std::memcpy(AValeur, octets, static_cast<size_t>(ATaille));
        lu = true;
      }
    });
    if (lu) [[likely]] return;
  }
  ASerialisateur.LireValeur(AValeur, AFormateur);
}

[[gnu::always_inline]] inline void LireValeurDirecte(const TEtapeParametreAppel& AEtape, void* AValeur,
                                                    IFormatter& AFormateur) {
  if (AEtape.Direct == TypeDirect::Texte)
    TSerialisateurParametreString::LireValeur(AValeur, AFormateur);
  else if (AEtape.Direct == TypeDirect::Converti)
    ConversionDirecte(AEtape).LireValeurConvertie(AValeur, AFormateur);
  else
    LireOctetsDirects(OctetsDirects(AEtape), AValeur, AFormateur);
}

[[gnu::always_inline]] inline void CopierValeurDirecte(const TEtapeParametreAppel& AEtape, const void* ASource,
                                                      void* ADestination) {
  if (AEtape.Direct == TypeDirect::Texte)
    *std::launder(static_cast<String*>(ADestination)) = TexteDirect(ASource);
  else
    OctetsDirects(AEtape).TSerialisateurParametreRaw::CopierValeur(ASource, ADestination, false);
}

// The places of a direct call's own values, on its stack: empty texts at
// APlacesTextes, ended with the call, and raw values zeroed as a new
// container's unless AEffaces is false (each is read whole before use). A
// served call's arrays of bytes (AEffaces) are dropped with it. Always
// inline, made and ended once on each side of every call.
class TValeursAppelDirect {
 public:
  [[gnu::always_inline]] TValeursAppelDirect(const TPlanAppel& APlan, const std::vector<int32_t>& APlacesTextes, bool AEffaces)
      : FPlan(APlan), FPlacesTextes(APlacesTextes), FEffaces(AEffaces) {
    // Few values are zeroed by a fixed size, a few stores instead of a
    // call; the places past them are never read.
    if (AEffaces && APlan.TailleValeursDirectes <= kTailleEffaceeFixe)
      std::memset(FValeurs, 0, static_cast<size_t>(kTailleEffaceeFixe));
    else if (AEffaces)
      std::memset(FValeurs, 0, static_cast<size_t>(APlan.TailleValeursDirectes));
    for (const int32_t place : FPlacesTextes) ::new (FValeurs + place) String();
  }
  [[gnu::always_inline]] ~TValeursAppelDirect() {
    for (const int32_t place : FPlacesTextes) std::destroy_at(std::launder(reinterpret_cast<String*>(FValeurs + place)));
    // Each block read holds one reference, given back here.
    if (FEffaces)
      for (const int32_t place : FPlan.PlacesTableauxOctets)
        static_cast<void>(TOctetsPartages::Adopter(BlocDirect(FValeurs + place)));
  }
  TValeursAppelDirect(const TValeursAppelDirect&) = delete;
  TValeursAppelDirect& operator=(const TValeursAppelDirect&) = delete;

  // The place of AEtape's value (one that has a place).
  void* Adresse(const TEtapeParametreAppel& AEtape) { return FValeurs + AEtape.DecalageDirect; }

 private:
  static constexpr int32_t kTailleEffaceeFixe = 64;
  const TPlanAppel& FPlan;
  const std::vector<int32_t>& FPlacesTextes;
  bool FEffaces;
  alignas(16) uint8_t FValeurs[TPlanAppel::kTailleMaxValeursDirectes];
};

}  // namespace

// ---- TConcentrateurServiceInvocable ----

TConcentrateurServiceInvocable::TConcentrateurServiceInvocable(TProxyGeneriqueServiceInvocable& AProxy)
    : FProxy(AProxy) {}

int32_t TConcentrateurServiceInvocable::TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) {
  if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
  // The generated caller holds this object, and so the proxy, for the call.
  return FProxy.AppelerMethode(ANumeroMethode, AAppel);
}

// ---- TProxyGeneriqueServiceInvocable ----

TProxyGeneriqueServiceInvocable::TProxyGeneriqueServiceInvocable(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference),
      Concentrateur(Nouveau<TConcentrateurServiceInvocable>(*this)),
      Format(TFSTout::Classe()) {
  // References taken on the generated interface count on the proxy, and
  // queries on it are answered by the proxy.
  Concentrateur->AffecterConteneur(static_cast<IInterface*>(this), true);
}

TProxyGeneriqueServiceInvocable::~TProxyGeneriqueServiceInvocable() = default;

IPtr<TProxyGeneriqueServiceInvocable> TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
    const IPtr<IInfoServiceInvocable>& AInfoService, uint32_t ATypesClients, bool AAsynchronePossible,
    TypeClasseFormatSerialisation AFormat) {
  IPtr<TProxyGeneriqueServiceInvocable> proxy = Creer<TProxyGeneriqueServiceInvocable>(true);
  proxy->GuidService = AInfoService->GetGuidService();
  proxy->TypesClients = ATypesClients;
  proxy->AsynchronePossible = AAsynchronePossible;
  proxy->SetInfoService(AInfoService);
  proxy->Format = AFormat != nullptr ? AFormat : TFSTout::Classe();
  return proxy;
}

void TProxyGeneriqueServiceInvocable::SetInfoService(const IPtr<IInfoServiceInvocable>& AInfo) {
  if (AInfo == InfoService) return;
  Concentrateur->Initialiser(AInfo);
  InfoService = AInfo;
  FInfoConnue = dynamic_cast<TInfoServiceInvocable*>(AInfo.Get());
  ResoudreImplementation();
}

void TProxyGeneriqueServiceInvocable::SetService(const IPtr<IInterface>& AService) {
  TImplemente::SetService(AService);
  ResoudreImplementation();
}

void TProxyGeneriqueServiceInvocable::ResoudreImplementation() {
  FServiceResolu = nullptr;
  FObjetImplementation = nullptr;
  FImplementation = nullptr;
  FReferenceImplementation = nullptr;
  FObjetTenu = nullptr;
  if (!Service || !InfoService || !Concentrateur->EstGeneree()) return;
  IPtr<IInterface> implementation;
  if (Service->QueryInterface(GuidService, implementation) != S_OK || !implementation) return;
  IPtr<IInterface> reference;
  void* objet = Concentrateur->Convertir(implementation.Get(), reference);
  if (objet == nullptr) return;
  FImplementation = std::move(implementation);
  FReferenceImplementation = std::move(reference);
  FObjetImplementation = objet;
  FObjetTenu = dynamic_cast<TObjetInterfacable*>(FReferenceImplementation ? FReferenceImplementation.Get()
                                                                          : FImplementation.Get());
  FServiceResolu = Service.Get();
  FGuidResolu = GuidService;
}

inline int32_t TProxyGeneriqueServiceInvocable::NombreMethodesDecrites() const {
  return FInfoConnue != nullptr ? FInfoConnue->NombreMethodes() : InfoService->NombreMethodes();
}

inline TInfoMethodeServiceInvocable& TProxyGeneriqueServiceInvocable::MethodeDecrite(int32_t ANumeroMethode) const {
  return FInfoConnue != nullptr ? *FInfoConnue->GetMethode(ANumeroMethode) : *InfoService->GetMethode(ANumeroMethode);
}

inline uint32_t TProxyGeneriqueServiceInvocable::AutorisationsDecrites() const {
  return FInfoConnue != nullptr ? FInfoConnue->GetAutorisationsSpeciales() : InfoService->GetAutorisationsSpeciales();
}

bool TProxyGeneriqueServiceInvocable::EstSansSortie() { return !InfoService || InfoService->EstSansSortie(true); }

String TProxyGeneriqueServiceInvocable::NomPourMessages() const {
  if (InfoService && !InfoService->GetNomService().empty()) return InfoService->GetNomService();
  return GuidService.EnTexte();
}

bool TProxyGeneriqueServiceInvocable::ObtenirInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  if (TImplemente::ObtenirInterface(AIID, AReponse)) return true;
  // The generated interface is the one of the description: it stands for
  // GuidService only when both name the same interface.
  if (AIID != GuidService || !InfoService || InfoService->GetGuidService() != GuidService) return false;
  return Concentrateur->RepondreInterfaceGeneree(AReponse);
}

// ---- Calling side ----

bool TProxyGeneriqueServiceInvocable::TraiterAppelSansDestinataire(int32_t ANumeroMethode, uint32_t AAutorisations) {
  // Held for the question, as AppelerMethode holds its invoker: the
  // checks it makes may replace it meanwhile.
  const IPtr<IAppelSansDestinataire> invocateur = FInvocateurSansDestinataire;
  if (!invocateur) return false;
  TInfoMethodeServiceInvocable& methode = MethodeDecrite(ANumeroMethode);
  std::unique_ptr<TPlanAppel> planProvisoire;
  const TPlanAppel& plan = methode.PlanAppel(planProvisoire);
  if (!plan.Direct || plan.AvecValeurRetour || !methode.InfoCouplages.empty() || !TableauxOctetsDirects(plan, nullptr))
    return false;
  for (const TEtapeParametreAppel& parametre : plan.Etapes)
    if (parametre.Sortant()) return false;
  return invocateur->TraiterAppelSansDestinataire(
      ANumeroMethode, AAutorisations | AutorisationsDecrites() | methode.AutorisationsSpeciales);
}

int32_t TProxyGeneriqueServiceInvocable::AppelerMethode(int32_t ANumeroMethode, uint8_t* AAppel) {
  // Held for the call (it may be replaced meanwhile): by its class when it
  // has one, else through its interface.
  IInvocateurService* const invocateur = Invocateur.Get();
  const IPtr<TObjetInterfacable> gardeObjetInvocateur(FObjetInvocateur);
  const IPtr<IInvocateurService> gardeInvocateur(FObjetInvocateur == nullptr ? invocateur : nullptr);
  if (invocateur == nullptr)
    throw Exception(
        ::ql::Format(ProxyGeneriqueServiceInvocable_RS_SansInvocateur_S, NomPourMessages()));
  TInfoMethodeServiceInvocable& methode = MethodeDecrite(ANumeroMethode);
  std::unique_ptr<TPlanAppel> planProvisoire;
  const TPlanAppel& plan = methode.PlanAppel(planProvisoire);
  const int32_t nombre = plan.NombreParametres();
  const IPtr<IContexteSerialisation>& contexte = invocateur->GetContexteSerialisation();
  const uint32_t autorisations = AutorisationsDecrites() | methode.AutorisationsSpeciales;

  // The request is written, and the answer received and read, with this
  // thread's buffers, formatter and containers.
  TTamponsMessage tampons;
  TMemoryStream& requete = tampons.Flux();
  std::vector<uint8_t>& reponse = tampons.Octets();
  // Sends the request written; answers the reader of the answer.
  const auto envoyer = [&]() -> TFormateurBinaireLocal& {
    invocateur->Invoquer(reponse, GuidService, ANumeroMethode,
                         std::span<const uint8_t>(requete.Memory(), static_cast<size_t>(requete.GetSize())),
                         autorisations, AsynchronePossible);
    return tampons.Lecteur(reponse, contexte);
  };
  TMemoryStream& flux = tampons.FluxLu();

  if (plan.Direct && methode.InfoCouplages.empty() && TableauxOctetsDirects(plan, AAppel)) {
    // Inputs straight from the frame; each output read whole into a place
    // of the call's own, then copied out, as from a container.
    TValeursAppelDirect valeurs(plan, plan.PlacesTextesSortants, false);
    {
      TFormateurBinaireLocal& formateur = tampons.Ecrivain(contexte);
      for (int32_t i = 0; i < nombre; ++i) {
        const TEtapeParametreAppel& parametre = plan[i];
        if (parametre.Entrant()) EcrireValeurDirecte(parametre, parametre.AdresseDansPile(AAppel), formateur);
      }
    }
    TFormateurBinaireLocal& formateur = envoyer();
    for (int32_t i = nombre - 1; i >= 0; --i) {
      const TEtapeParametreAppel& parametre = plan[i];
      if (!parametre.Sortant()) continue;
      void* valeur = valeurs.Adresse(parametre);
      LireValeurDirecte(parametre, valeur, formateur);
      if (i == 0) VerifierToutLu(flux);
      CopierValeurDirecte(parametre, valeur, parametre.AdresseDansPile(AAppel));
    }
    // Checked already when the result came last.
    if (nombre == 0 || !plan[0].Sortant()) VerifierToutLu(flux);
    return plan.TaillePile;
  }

  TConteneursAppel conteneurs(methode, plan, false, tampons.Conteneurs());
  conteneurs.Creer();
  {
    TFormateurBinaireLocal& formateur = tampons.Ecrivain(contexte);
    for (int32_t i = 0; i < nombre; ++i) {
      const TEtapeParametreAppel& parametre = plan[i];
      if (parametre.Entrant())
        parametre.CopierValeur(parametre.AdresseDansPile(AAppel), conteneurs[i]->GetAdresseValeur(), false);
    }
    for (int32_t i = 0; i < nombre; ++i) {
      const TEtapeParametreAppel& parametre = plan[i];
      if (parametre.Entrant()) parametre.Ecrire(conteneurs[i], formateur, Format, false);
    }
  }

  TFormateurBinaireLocal& formateur = envoyer();
  // The descriptions of the answer share its budget.
  const TPorteeLectureMessage lectureMessage(formateur);
  // Last parameter first: the result (parameter 0) comes last, and the
  // answer is checked whole before it is handed over. A result returned in
  // the register lands in bytes 0-7 of the block.
  for (int32_t i = nombre - 1; i >= 0; --i) {
    const TEtapeParametreAppel& parametre = plan[i];
    if (!parametre.Sortant()) continue;
    try {
      parametre.Lire(conteneurs[i], formateur, Format, parametre.EntreeSortieParValeur());
      if (i == 0) VerifierToutLu(flux);
    } catch (...) {
      // An out-only value (the result) is the caller's only once copied
      // out: refused before, what was made for it (an object) is freed
      // here. The other containers hold the caller's own values.
      if (!parametre.Entrant()) parametre.LibererValeur(conteneurs[i]->GetAdresseValeur(), true);
      throw;
    }
    parametre.CopierValeur(conteneurs[i]->GetAdresseValeur(), parametre.AdresseDansPile(AAppel), false);
  }
  // Checked already when the result came last.
  if (nombre == 0 || !plan[0].Sortant()) VerifierToutLu(flux);
  return plan.TaillePile;
}

// ---- Serving side ----

void TProxyGeneriqueServiceInvocable::Invoquer(std::vector<uint8_t>& AReponse, int32_t AIndiceMethode,
                                               const IPtr<IContexteSerialisation>& AContexteSerialisation,
                                               std::span<const uint8_t> AParametres, uint32_t AAutorisations,
                                               const IPtr<IJournalInvocationsServices>& AJournal) {
  // Without the compiled interface no call block can reach the object:
  // refused before anything is read.
  if (!InfoService || !Concentrateur->EstGeneree())
    throw ENotSupportedException(
        ::ql::Format(ConcentrateurDInterface_RS_InterfaceNonCompilee_S, NomPourMessages()));
  // Held for the call: the service may be replaced meanwhile. The
  // implementation found beforehand while the service and the GUID are still
  // those it was found for, else queried now. The object called is the one
  // the conversion answered: holding what the conversion holds (else the
  // implementation itself) keeps it; the implementation's pointer only
  // travels in the block.
  IPtr<IInterface> implementation;
  IPtr<IInterface> reference;
  IPtr<TObjetInterfacable> objetTenu;
  IInterface* interface = nullptr;
  void* objet = nullptr;
  if (FObjetImplementation != nullptr && Service.Get() == FServiceResolu && GuidService == FGuidResolu) {
    interface = FImplementation.Get();
    // Held by its class when it has one.
    if (FObjetTenu != nullptr)
      objetTenu = FObjetTenu;
    else if (FReferenceImplementation)
      reference = FReferenceImplementation;
    else
      implementation = FImplementation;
    objet = FObjetImplementation;
  } else {
    const IPtr<IInterface> service = Service;
    if (!service || service->QueryInterface(GuidService, implementation) != S_OK || !implementation)
      throw Exception(::ql::Format(ProxyGeneriqueServiceInvocable_RS_ServiceNonImplemente_S, NomPourMessages()));
    interface = implementation.Get();
    objet = Concentrateur->Convertir(interface, reference);
  }
  // The slot comes from the peer: only the service's own methods.
  if (AIndiceMethode < 3 || AIndiceMethode >= NombreMethodesDecrites())
    throw Exception(
        ::ql::Format(ProxyGeneriqueServiceInvocable_RS_MethodeInconnue_DS, AIndiceMethode, NomPourMessages()));
  TInfoMethodeServiceInvocable& methode = MethodeDecrite(AIndiceMethode);
  std::unique_ptr<TPlanAppel> planProvisoire;
  const TPlanAppel& plan = methode.PlanAppel(planProvisoire);
  const int32_t nombre = plan.NombreParametres();
  const bool resultatDansRegistre = plan.ResultatDansRegistre;

  if (AJournal) AJournal->TracerInvocation(InfoService->GetNomService(), methode.Nom);

  const uint32_t attendu = AutorisationsDecrites() | methode.AutorisationsSpeciales;
  if ((AAutorisations & ~kAutorisationsTransport) != (attendu & ~kAutorisationsTransport))
    throw Exception(ChargerChaineRessource(ProxyGeneriqueServiceInvocable_RS_AccesRefuse));

  // The request is read, and the answer written, with this thread's
  // buffers, formatter and containers (a call the service makes meanwhile
  // takes the next ones).
  TTamponsMessage tampons;
  TMemoryStream& flux = tampons.Flux();
  // The method may take its answer to complete it later: nothing is
  // written then.
  TPorteeMethodeServie porteeMethode(TPorteeAppelServi::Reserver(), InfoService, AIndiceMethode, Format,
                                     AContexteSerialisation);
  // Calls the object on AAppel, its value returned in the register to
  // ARegistre, then AApresAppel(); false when the method took its answer to
  // complete it later, which writes nothing.
  const auto appelerObjet = [&](generee::TBlocAppel& AAppel, int64_t& ARegistre, const auto& AApresAppel) {
    if (objet == nullptr) LeverErreurInterfaceNonSupportee();
    ARegistre = Concentrateur->TransmettreConverti(interface, objet, AIndiceMethode, AAppel.Donnees());
    AApresAppel();
    if (!porteeMethode.Fermer()) return true;
    AReponse.clear();
    return false;
  };
  // An array of bytes its serializer reads its own way sends the request,
  // read again from its start, through the containers.
  bool directe = plan.Direct && methode.InfoCouplages.empty() && TableauxOctetsDirects(plan, nullptr);
  if (directe) {
    // An input by value is read into its slot; the others into their
    // places, whose addresses the block holds.
    generee::TBlocAppel appel(plan.TaillePile + 24);
    TValeursAppelDirect valeurs(plan, plan.PlacesTextes, true);
    {
      TFormateurBinaireLocal& formateur = tampons.Lecteur(AParametres, AContexteSerialisation);
      for (int32_t i = 0; i < nombre && directe; ++i) {
        const TEtapeParametreAppel& parametre = plan[i];
        if (parametre.DecalageDirect < 0) {
          if (parametre.Entrant()) LireValeurDirecte(parametre, appel.Donnees() + parametre.Offset, formateur);
          continue;
        }
        void* valeur = valeurs.Adresse(parametre);
        if (parametre.Entrant()) {
          if (parametre.Direct != TypeDirect::TableauOctets)
            LireValeurDirecte(parametre, valeur, formateur);
          else if (!LireTableauOctetsDirect(parametre, valeur, formateur))
            directe = false;
        }
        if (!directe) break;
        // A result returned in the register has no place in the block.
        if (i == 0 && resultatDansRegistre) continue;
        // An array of bytes by value: the frame shares the place's block,
        // which the place drops once the call is done.
        if (parametre.Direct == TypeDirect::TableauOctets && !parametre.Modes.Contient(mpParReference))
          std::memcpy(appel.Donnees() + parametre.Offset, valeur, sizeof(void*));
        else
          appel.PlacerParametre(parametre, valeur);
      }
      if (directe) VerifierToutLu(tampons.FluxLu());
    }

    if (directe) {
      int64_t registre = 0;
      if (!appelerObjet(appel, registre, [] {})) return;
      TFormateurBinaireLocal& formateur = tampons.Ecrivain(AContexteSerialisation);
      for (int32_t i = nombre - 1; i >= 0; --i) {
        const TEtapeParametreAppel& parametre = plan[i];
        if (!parametre.Sortant()) continue;
        EcrireValeurDirecte(parametre, i == 0 && resultatDansRegistre ? &registre : valeurs.Adresse(parametre),
                            formateur);
      }
    }
  }
  if (!directe) {
    // The block's copies go before the containers they were made from.
    TConteneursAppel conteneurs(methode, plan, true, tampons.Conteneurs());
    conteneurs.Creer();
    generee::TBlocAppel appel(plan.TaillePile + 24);
    {
      TFormateurBinaireLocal& formateur = tampons.Lecteur(AParametres, AContexteSerialisation);
      const TPorteeLectureMessage lectureMessage(formateur);
      for (int32_t i = 0; i < nombre; ++i) {
        const TEtapeParametreAppel& parametre = plan[i];
        if (parametre.Entrant()) parametre.Lire(conteneurs[i], formateur, Format, false);
        // A result returned in the register has no place in the block.
        if (i == 0 && resultatDansRegistre) continue;
        appel.PlacerParametre(parametre, conteneurs[i]->GetAdresseValeur());
      }
      VerifierToutLu(tampons.FluxLu());
    }

    int64_t registre = 0;
    if (!appelerObjet(appel, registre, [&] {
          if (resultatDansRegistre)
            std::memcpy(conteneurs[0]->GetAdresseValeur(), &registre, static_cast<size_t>(plan[0].Parametre->Taille()));
        }))
      return;
    TFormateurBinaireLocal& formateur = tampons.Ecrivain(AContexteSerialisation);
    for (int32_t i = nombre - 1; i >= 0; --i) {
      const TEtapeParametreAppel& parametre = plan[i];
      if (parametre.Sortant()) parametre.Ecrire(conteneurs[i], formateur, Format, parametre.EntreeSortieParValeur());
    }
  }
  AReponse.assign(flux.Memory(), flux.Memory() + flux.GetSize());
}

// ---- Serialized form ----

void TProxyGeneriqueServiceInvocable::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TProxyServiceInvocable::Serialiser(AFormateur, AFormat);
  if (EstFormatTrace(AFormat)) {
    AFormateur.EcrireDebutSection(u"InfoService");
    if (InfoService) TFSPourTrace::Classe()->Serialiser(InfoService, AFormateur);
    AFormateur.EcrireFinSection();
    return;
  }
  // A proxy read back always gets a description: an empty one stands for
  // none.
  const IPtr<IInterface> info =
      InfoService ? IPtr<IInterface>(InfoService) : IPtr<IInterface>(Creer<TInfoServiceInvocable>(true));
  AFormat->Serialiser(info, AFormateur);
}

void TProxyGeneriqueServiceInvocable::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TProxyServiceInvocable::Deserialiser(AFormateur, AFormat);
  if (EstFormatTrace(AFormat)) return;
  IPtr<TInfoServiceInvocable> info = Creer<TInfoServiceInvocable>(true);
  AFormat->Deserialiser(IPtr<IInterface>(info), AFormateur);
  // The interface handed out for GuidService is generated from the
  // description: a peer may not pair one service's GUID with another's.
  if (info->GuidService != GuidService && info->GuidService != TGUID{})
    throw EReadError(ChargerChaineRessource(TextesBibliotheque_RS_ErreurLectureFlux));
  SetInfoService(info);
  Format = AFormat;
}

}  // namespace ql
