#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"

#include <cstddef>
#include <new>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "platform/base/SanitiseurAdresse.h"

namespace ql {

// ---- TAppelInvocationMultiple ----

// A call and its invocations stay on one thread: the record of its last
// call that ended waits there for the next one. Once the thread's objects
// are being destroyed, records are freed (Termine is trivially destroyed, so
// it may still be read then).
struct TAppelInvocationMultiple::TGarde {
  ~TGarde() {
    Termine = true;
    delete std::exchange(Appel, nullptr);
  }
  TAppelInvocationMultiple* Appel = nullptr;
  static thread_local TGarde Garde;
  static thread_local bool Termine;
};

thread_local TAppelInvocationMultiple::TGarde TAppelInvocationMultiple::TGarde::Garde;
thread_local bool TAppelInvocationMultiple::TGarde::Termine = false;

TAppelInvocationMultiple::TReference TAppelInvocationMultiple::Creer(bool AAvecException, void* AArguments,
                                                                     std::shared_ptr<const void> ARetenu) {
  TAppelInvocationMultiple* appel = TGarde::Termine ? nullptr : std::exchange(TGarde::Garde.Appel, nullptr);
  if (appel == nullptr) return TReference(new TAppelInvocationMultiple(AAvecException, AArguments, std::move(ARetenu)));
  appel->FArguments = AArguments;
  appel->FAvecException = AAvecException;
  appel->FRetenu = std::move(ARetenu);
  return TReference(appel);
}

void TAppelInvocationMultiple::Liberer(TAppelInvocationMultiple* AAppel) noexcept {
  if (TGarde::Termine || TGarde::Garde.Appel != nullptr) {
    delete AAppel;
    return;
  }
  // What the call held goes once the record is kept: a subscriber freed
  // with it may make a call of its own, which takes the record.
  std::shared_ptr<const void> retenu = std::move(AAppel->FRetenu);
  std::exception_ptr exception = std::move(AAppel->FException);
  AAppel->FRetenu = nullptr;
  AAppel->FException = nullptr;
  AAppel->FArguments = nullptr;
  TGarde::Garde.Appel = AAppel;
}

// ---- TPileInvocationsMultiples ----

TPileInvocationsMultiples::~TPileInvocationsMultiples() { Traiter(); }

void TPileInvocationsMultiples::Ajouter(std::unique_ptr<TInvocationMultiple> AInvocation) {
  FPile.Empiler(std::move(AInvocation));
}

void TPileInvocationsMultiples::Traiter() {
  std::unique_ptr<TObjetEmpilable> element;
  while (FPile.TryDepiler(element)) {
    static_cast<TInvocationMultiple&>(*element).Traiter();
    // Freed before the next one runs: a subscriber removed meanwhile goes
    // with its last invocation.
    element.reset();
  }
}

// ---- TInvocateurMultipleCommun ----

TInvocateurMultipleCommun::TInvocateurMultipleCommun(TypeGestionExceptionInvocationMultiple AGestionException,
                                                     std::shared_ptr<TPileInvocationsMultiples> APile)
    : TObjetInterfacable(true),
      FGestionException(AGestionException),
      FPile(APile ? std::move(APile) : std::make_shared<TPileInvocationsMultiples>()) {}

TInvocateurMultipleCommun::~TInvocateurMultipleCommun() = default;

// ---- TConcentrateurInvocateurMultiple ----

TConcentrateurInvocateurMultiple::TConcentrateurInvocateurMultiple(TObjInvocateurMultipleInterface& AInvocateur)
    : FInvocateur(AInvocateur) {}

int32_t TConcentrateurInvocateurMultiple::TraiterAppel(int32_t ANumeroMethode, uint8_t* AAppel) {
  if (ANumeroMethode <= 2) return TConcentrateurDInterface::TraiterAppel(ANumeroMethode, AAppel);
  return FInvocateur.DiffuserAppel(ANumeroMethode, AAppel);
}

// ---- TObjInvocateurMultipleInterface ----

namespace {

// Under the address sanitizer every block goes back to the heap, so that a
// use after free is still caught.
constexpr bool kGarderBlocsInvocations = !platform::kSousSanitiseurAdresse;

// The blocks of the interface invocations freed on a thread, kept for its
// next calls: a call to two subscribers or more queues one per subscriber.
// Once the thread's objects are being destroyed, blocks go to the heap
// (Termine is trivially destroyed, so it may still be read then).
struct TBlocsInvocations {
  static constexpr std::size_t kNombreGardes = 8;
  ~TBlocsInvocations() {
    Termine = true;
    while (Nombre > 0) ::operator delete(Blocs[--Nombre]);
  }
  // A block of ATaille bytes kept, or nil.
  static void* Prendre(std::size_t ATaille) noexcept {
    if (!kGarderBlocsInvocations || Termine) return nullptr;
    TBlocsInvocations& blocs = Garde;
    if (blocs.Nombre == 0 || ATaille != Taille) return nullptr;
    return blocs.Blocs[--blocs.Nombre];
  }
  // Keeps ABloc of ATaille bytes, when there is room; false otherwise.
  static bool Garder(void* ABloc, std::size_t ATaille) noexcept {
    if (!kGarderBlocsInvocations || Termine || ATaille != Taille) return false;
    TBlocsInvocations& blocs = Garde;
    if (blocs.Nombre == kNombreGardes) return false;
    blocs.Blocs[blocs.Nombre++] = ABloc;
    return true;
  }

  static const std::size_t Taille;
  std::array<void*, kNombreGardes> Blocs{};
  std::size_t Nombre = 0;
  static thread_local TBlocsInvocations Garde;
  static thread_local bool Termine;
};

thread_local TBlocsInvocations TBlocsInvocations::Garde;
thread_local bool TBlocsInvocations::Termine = false;

// One subscriber's share of a call of an interface invoker: the method
// called again on the subscriber from the caller's block.
class TInvocationMultipleInterface : public TInvocationMultiple {
 public:
  // Blocks of this size come from the thread's kept ones first.
  static void* operator new(std::size_t ATaille) {
    if (void* bloc = TBlocsInvocations::Prendre(ATaille)) return bloc;
    return ::operator new(ATaille);
  }
  static void operator delete(void* ABloc, std::size_t ATaille) noexcept {
    if (!TBlocsInvocations::Garder(ABloc, ATaille)) ::operator delete(ABloc);
  }

  TInvocationMultipleInterface(TAppelInvocationMultiple::TReference AAppel, TConcentrateurDInterface& AConcentrateur,
                               const TObjInvocateurMultipleInterface::TAbonne& AAbonne, int32_t AIndiceMethode)
      : TInvocationMultiple(std::move(AAppel)),
        FConcentrateur(AConcentrateur),
        FAbonne(&AAbonne),
        FIndiceMethode(AIndiceMethode) {}

  void Traiter() noexcept override {
    // The concentrator is only reached while the call is in progress, when
    // the generated caller holds its invoker.
    // A subscriber that settles the call as reaching no one does so in its
    // turn, as the call would have: its checks raise as the call would.
    FAppel->Executer([this] {
      if (FAbonne->SansDestinataire && FAbonne->SansDestinataire->TraiterAppelSansDestinataire(FIndiceMethode, 0))
        return;
      FConcentrateur.TransmettreConverti(FAbonne->Abonne.Get(), FAbonne->Objet, FIndiceMethode,
                                         static_cast<uint8_t*>(FAppel->Arguments()));
    });
  }

 private:
  TConcentrateurDInterface& FConcentrateur;
  // In the list the call holds: a subscriber removed during the call still
  // receives it.
  const TObjInvocateurMultipleInterface::TAbonne* FAbonne;
  int32_t FIndiceMethode;
};

}  // namespace

const std::size_t TBlocsInvocations::Taille = sizeof(TInvocationMultipleInterface);

TObjInvocateurMultipleInterface::TObjInvocateurMultipleInterface(
    TypeGestionExceptionInvocationMultiple AGestionException, std::shared_ptr<TPileInvocationsMultiples> APile)
    : TImplemente(AGestionException, std::move(APile)),
      FConcentrateur(Nouveau<TConcentrateurInvocateurMultiple>(*this)) {
  // References taken on the target count on the invoker; queries on the
  // target are answered by the concentrator (the described interface).
  FConcentrateur->AffecterConteneur(static_cast<IInterface*>(static_cast<IInvocateurMultipleInterface*>(this)),
                                    false);
}

TObjInvocateurMultipleInterface::~TObjInvocateurMultipleInterface() = default;

IPtr<TObjInvocateurMultipleInterface> TObjInvocateurMultipleInterface::CreerDepuisInfoService(
    const IPtr<IInfoServiceInvocable>& ADescription, TypeGestionExceptionInvocationMultiple AGestionException,
    std::shared_ptr<TPileInvocationsMultiples> APile) {
  if (!ADescription) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  IPtr<TObjInvocateurMultipleInterface> invocateur =
      Creer<TObjInvocateurMultipleInterface>(AGestionException, std::move(APile));
  invocateur->FConcentrateur->Initialiser(ADescription);
  if (!invocateur->FConcentrateur->EstGeneree())
    throw ENotSupportedException(Format(ConcentrateurDInterface_RS_InterfaceNonCompilee_S, ADescription->GetNomService()));
  invocateur->FDescription = ADescription;
  return invocateur;
}

IPtr<IInterface> TObjInvocateurMultipleInterface::Invocateur() { return FConcentrateur->GetInterfaceGeneree(); }

void TObjInvocateurMultipleInterface::RepondreInvocateur(TReponseInterface& AReponse) {
  // Asked at every notification: the query is made once.
  if (AReponse.Repondre(FInvocateurDecrit)) return;
  const IPtr<IInterface> cible = Invocateur();
  if (!cible || cible->QueryInterface(AReponse.IID(), AReponse) != S_OK) return;
  // Only the generated interface is kept: its answer is the target itself,
  // counted on this invoker.
  if (FDescription && AReponse.IID() == FDescription->GetGuidService()) FInvocateurDecrit = AReponse.Memoriser();
}

bool TObjInvocateurMultipleInterface::AjouterAbonne(const IPtr<IInterface>& AAbonne, bool AEnTete) {
  if (!AAbonne) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  if (PositionAbonne(*FAbonnes, [&](const TAbonne& AAutre) { return AAutre.Abonne == AAbonne; }) >= 0) return false;
  // Converted once here rather than at each call.
  TAbonne abonne{AAbonne, nullptr, nullptr, nullptr};
  abonne.Objet = FConcentrateur->Convertir(AAbonne.Get(), abonne.Reference);
  if (abonne.Objet == nullptr) LeverErreurInterfaceNonSupportee();
  abonne.SansDestinataire = Interroger<IAppelSansDestinataire>(AAbonne);
  std::vector<TAbonne>& abonnes = AbonnesModifiables();
  abonnes.insert(AEnTete ? abonnes.begin() : abonnes.end(), std::move(abonne));
  return true;
}

bool TObjInvocateurMultipleInterface::RetirerAbonne(const IPtr<IInterface>& AAbonne) {
  const std::ptrdiff_t position =
      PositionAbonne(*FAbonnes, [&](const TAbonne& AAutre) { return AAutre.Abonne == AAbonne; });
  if (position < 0) return false;
  std::vector<TAbonne>& abonnes = AbonnesModifiables();
  abonnes.erase(abonnes.begin() + position);
  return true;
}

std::vector<TObjInvocateurMultipleInterface::TAbonne>& TObjInvocateurMultipleInterface::AbonnesModifiables() {
  if (FAbonnes.use_count() > 1) FAbonnes = std::make_shared<std::vector<TAbonne>>(*FAbonnes);
  return *FAbonnes;
}

int32_t TObjInvocateurMultipleInterface::DiffuserAppel(int32_t ANumeroMethode, uint8_t* AAppel) {
  // Only the generated interface calls here, with a number its checked
  // description holds.
  const std::vector<TAbonne>& abonnes = *FAbonnes;
  Diffuser(
      AAppel, abonnes.size(), FAbonnes,
      [&](const TAppelInvocationMultiple::TReference& AAppelEnCours, size_t AIndice) {
        return std::make_unique<TInvocationMultipleInterface>(AAppelEnCours, *FConcentrateur, abonnes[AIndice],
                                                              ANumeroMethode);
      },
      [&](const TAppelInvocationMultiple::TReference& AAppelEnCours) {
        TInvocationMultipleInterface(AAppelEnCours, *FConcentrateur, abonnes[0], ANumeroMethode).Traiter();
      });
  return FDescription->GetMethode(ANumeroMethode)->TaillePile;
}

// ---- TInvocateurMultiple ----

IPtr<IInvocateurMultipleInterface> TInvocateurMultiple::CreerInvocateurInterface(
    const IPtr<IInfoServiceInvocable>& ADescription, TypeGestionExceptionInvocationMultiple AGestionException,
    std::shared_ptr<TPileInvocationsMultiples> APile) {
  return IPtr<IInvocateurMultipleInterface>(
      TObjInvocateurMultipleInterface::CreerDepuisInfoService(ADescription, AGestionException, std::move(APile)));
}

IPtr<IInvocateurMultipleInterface> TInvocateurMultiple::CreerInvocateurDeclaration(
    const TDeclarationServiceInvocable& ADeclaration, TypeGestionExceptionInvocationMultiple AGestionException,
    std::shared_ptr<TPileInvocationsMultiples> APile) {
  return CreerInvocateurInterface(IPtr<IInfoServiceInvocable>(TInfoServiceInvocableAuto::Partagee(ADeclaration)),
                                  AGestionException, std::move(APile));
}

// ---- TGestionnaireInvocateursMultiples ----

TGestionnaireInvocateursMultiples::TGestionnaireInvocateursMultiples(
    TypeGestionExceptionInvocationMultiple AGestionException)
    : FGestionException(AGestionException) {}

TGestionnaireInvocateursMultiples::~TGestionnaireInvocateursMultiples() = default;

IPtr<IInterface>* TGestionnaireInvocateursMultiples::EntreeRecente(const std::type_info& AType) const {
  for (const TEntreeRecente& entree : FEntreesRecentes)
    if (entree.Type == &AType) return entree.Invocateur;
  return nullptr;
}

void TGestionnaireInvocateursMultiples::RetenirEntree(const std::type_info& AType, IPtr<IInterface>& AEntree) {
  // A type whose type_info has another address in another module takes a
  // second place: both lead to the same entry.
  FEntreesRecentes[FProchaineEntreeRecente] = {&AType, &AEntree, nullptr};
  FProchaineEntreeRecente = (FProchaineEntreeRecente + 1) % FEntreesRecentes.size();
}

void* TGestionnaireInvocateursMultiples::CibleRecente(const std::type_info& AType) const {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (const TEntreeRecente& entree : FEntreesRecentes)
    if (entree.Type == &AType) return entree.Cible;
  return nullptr;
}

void TGestionnaireInvocateursMultiples::RetenirCible(const std::type_info& AType, void* ACible) {
  for (TEntreeRecente& entree : FEntreesRecentes)
    if (entree.Type == &AType) {
      entree.Cible = ACible;
      return;
    }
}

IPtr<IInterface>& TGestionnaireInvocateursMultiples::InvocateurParType(const std::type_info& AType) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (IPtr<IInterface>* recente = EntreeRecente(AType)) return *recente;
  IPtr<IInterface>& entree = FDictParTypeInfo[std::type_index(AType)];
  RetenirEntree(AType, entree);
  return entree;
}

IPtr<IInvocateurMultipleInterface> TGestionnaireInvocateursMultiples::GetInvocateurInterface(
    const std::type_info& AType, const TDeclarationServiceInvocable& ADeclaration) {
  QL_VERIFIER_SEQUENCE(FSequence);
  IPtr<IInterface>* entree = EntreeRecente(AType);
  if (entree == nullptr) {
    auto parType = FDictParTypeInfo.find(std::type_index(AType));
    if (parType != FDictParTypeInfo.end()) {
      entree = &parType->second;
      RetenirEntree(AType, *entree);
    }
  }
  if (entree != nullptr)
    return IPtr<IInvocateurMultipleInterface>(TranstyperMemorise<IInvocateurMultipleInterface>(entree->Get()));
  IPtr<IInvocateurMultipleInterface> invocateur;
  auto parGuid = FDictParGuid.find(ADeclaration.Guid);
  if (parGuid != FDictParGuid.end()) {
    invocateur = parGuid->second;
  } else {
    invocateur = TInvocateurMultiple::CreerInvocateurDeclaration(ADeclaration, FGestionException);
    if (!ADeclaration.Guid.EstNul()) FDictParGuid.emplace(ADeclaration.Guid, invocateur);
  }
  FDictParTypeInfo.emplace(std::type_index(AType), IPtr<IInterface>(invocateur));
  return invocateur;
}

IPtr<IInvocateurMultipleInterface> TGestionnaireInvocateursMultiples::GetInvocateurDeService(
    const IPtr<IInfoServiceInvocable>& ADescription) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (!ADescription) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  const TGUID guid = ADescription->GetGuidService();
  auto parGuid = FDictParGuid.find(guid);
  if (parGuid != FDictParGuid.end()) return parGuid->second;
  IPtr<IInvocateurMultipleInterface> invocateur =
      TInvocateurMultiple::CreerInvocateurInterface(ADescription, FGestionException);
  FDictParGuid.emplace(guid, invocateur);
  return invocateur;
}

}  // namespace ql
