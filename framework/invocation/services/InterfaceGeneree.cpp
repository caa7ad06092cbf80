/*
 * Carries the non-template half of the generated interface code: call-block storage, serializer
 * recognition, errors, description checks and the three base methods. A description is checked in
 * two passes whose order matters: VerifierMethodes settles the method count, frames and C++ forms,
 * then VerifierSerialisateursDeclares compares serializers recursively, relying on that count.
 * Throughout, slots 0 to 2 belong to the base interface, so declared method k is slot k + 3. Base
 * calls build their own small block and go through the concentrator like the others.
 */
#include "framework/invocation/services/InterfaceGeneree.h"

#include <cstring>

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/serialiseurs/I_SerialisateurFormeDe.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreInterface.h"
#include "framework/objets/TranstypageMemorise.h"

namespace ql {

namespace generee {

// The heap's blocks come aligned on 16 bytes, as the local one.
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16);

// The sign is tested before the cast, since a negative size would become a huge size_t. new leaves
// the bytes uninitialised, hence the memset. FTas owns the memory while FDonnees, until then on
// FLocal, is redirected to it.
void TBlocAppel::AllouerSurTas(int32_t ATaille) {
  if (ATaille < 0) LeverBlocAppelIncorrect();
  const size_t taille = static_cast<size_t>(ATaille);
  FTas.reset(new uint8_t[taille]);
  FDonnees = FTas.get();
  std::memset(FDonnees, 0, taille);
}

// Runs from the block's destructor. The index is decremented inside the test, so the loop ends
// correctly at 0 although size_t is unsigned.
void TBlocAppel::DetruireValeursPlacees() {
  for (size_t i = FPlaces.size(); i-- > 0;) FPlaces[i]->Parametre->DetruireValeur(FDonnees + FPlaces[i]->Offset, false);
}

// Made empty first, so that the slot holds a value to end even when the copy
// fails.
void TBlocAppel::PlacerParametre(const TEtapeParametreAppel& AEtape, void* AValeur) {
  // Only the address goes into the slot. The value stays its owner's, so it is not listed in
  // FPlaces and the block does not destroy it.
  if (AEtape.Modes.Contient(mpParReference)) {
    std::memcpy(FDonnees + AEtape.Offset, &AValeur, sizeof AValeur);
    return;
  }
  uint8_t* emplacement = FDonnees + AEtape.Offset;
  // Listed before anything is made in the slot: if the list fails to grow, no value is left
  // without an owner.
  FPlaces.push_back(&AEtape);
  AEtape.Serialisateur->InitialiserValeur(emplacement);
  AEtape.CopierValeur(AValeur, emplacement, false);
}

// The casts below meet the same few serializer classes at every call of a
// method with arrays: their answers are remembered.
ISerialisateurParametre* SerialisateurElements(ISerialisateurParametre& ATableau) {
  // Nil both for a serializer that is not an array and for an array without an element
  // description. The Verifier methods of the frame forms refuse nil; their conversions then
  // dereference the answer without testing it again.
  auto* tableau = TranstyperMemorise<TSerialisateurParametreTableau>(&ATableau);
  if (tableau == nullptr || tableau->Elements() == nullptr) return nullptr;
  return tableau->Elements()->Serialisateur.Get();
}

TSerialisateurParametreTableauDynamique* CommeTableauDynamique(ISerialisateurParametre& ASerialisateur) {
  return TranstyperMemorise<TSerialisateurParametreTableauDynamique>(&ASerialisateur);
}

TSerialisateurParametreTableauOuvert* CommeTableauOuvert(ISerialisateurParametre& ASerialisateur) {
  return TranstyperMemorise<TSerialisateurParametreTableauOuvert>(&ASerialisateur);
}

// This test can change the description: a serializer without a class keeps the first AClasse it is
// asked about, and a later question about another class gets false. The match is exact, a derived
// class is refused.
bool EstSerialisateurObjetDeClasse(ISerialisateurParametre& ASerialisateur, TClasse AClasse) {
  auto* objet = dynamic_cast<TSerialisateurParametreObject*>(&ASerialisateur);
  if (objet == nullptr) return false;
  if (objet->ClasseDeclaree() == nullptr) objet->SetClasseDeclaree(AClasse);
  return objet->ClasseDeclaree() == AClasse;
}

bool EstSerialisateurInterface(ISerialisateurParametre& ASerialisateur, const TGUID& AGuid) {
  auto* interface = dynamic_cast<ISerialisateurParametreInterface*>(&ASerialisateur);
  return interface != nullptr && interface->GetGuid() == AGuid;
}

void LeverBlocAppelIncorrect() {
  throw EArgumentException(ChargerChaineRessource(ConcentrateurDInterface_RS_BlocAppelIncorrect));
}

void LeverMethodeHorsLimites(int32_t ANumeroMethode) {
  throw EArgumentOutOfRangeException(
      Format(TextesBibliotheque_RS_IndexHorsLimites, ANumeroMethode));
}

// AMethode is the position in the declaration, not the slot. Past the end, the message carries an
// empty method name instead of reading outside the table.
void LeverDescriptionIncompatible(const TDeclarationServiceInvocable& ADeclaration, size_t AMethode) {
  const String methode =
      AMethode < ADeclaration.Methodes.size() ? Latin1VersString(ADeclaration.Methodes[AMethode].Nom) : String();
  throw Exception(
      Format(ConcentrateurDInterface_RS_DescriptionIncompatible_SS, Latin1VersString(ADeclaration.Nom), methode));
}

// ANombreDecrit counts the base slots, so 3 is added to the declared count to make both
// comparable: 5 declared methods are reported as 8.
void LeverNombreMethodesIncompatible(const TDeclarationServiceInvocable& ADeclaration, int32_t ANombreDecrit) {
  throw Exception(Format(ConcentrateurDInterface_RS_NombreMethodesIncompatible_SDD, Latin1VersString(ADeclaration.Nom),
                         ANombreDecrit, static_cast<int32_t>(ADeclaration.Methodes.size()) + 3));
}

namespace {

// Declared ahead because the two comparisons call each other, one level of nesting at a time.
bool SerialisateursSemblables(ISerialisateurParametre* ARecu, ISerialisateurParametre* ACompile);

// Sub-parameters (record fields, array elements) at the same places with
// serializers of the same kind.
bool SousParametresSemblables(ISerialisateurParametre& ARecu, ISerialisateurParametre& ACompile) {
  auto* recu = dynamic_cast<ISerialisateurAvecSousParametres*>(&ARecu);
  auto* compile = dynamic_cast<ISerialisateurAvecSousParametres*>(&ACompile);
  // With at least one side lacking sub-parameters, the two are alike only if both lack them.
  if (recu == nullptr || compile == nullptr) return recu == compile;
  const std::vector<TInfoParametreServiceInvocable*> sousRecus = recu->GetSousParametres();
  const std::vector<TInfoParametreServiceInvocable*> sousCompiles = compile->GetSousParametres();
  if (sousRecus.size() != sousCompiles.size()) return false;
  for (size_t i = 0; i < sousRecus.size(); ++i) {
    // Equal offsets matter as much as equal kinds: the compiled code reads each field or element
    // at its own place.
    if (sousRecus[i]->Offset != sousCompiles[i]->Offset) return false;
    if (!SerialisateursSemblables(sousRecus[i]->Serialisateur.Get(), sousCompiles[i]->Serialisateur.Get()))
      return false;
  }
  return true;
}

bool SerialisateursSemblables(ISerialisateurParametre* ARecu, ISerialisateurParametre* ACompile) {
  // The shared description's own (TInfoServiceInvocableAuto::Partagee).
  if (ARecu == ACompile) return true;
  // The pointers differ here, so this yields false: two missing serializers were already accepted
  // above.
  if (ARecu == nullptr || ACompile == nullptr) return ARecu == ACompile;
  // Values carried in a form of their own: those values are compared.
  if (auto* forme = dynamic_cast<ISerialisateurFormeDe*>(ARecu)) {
    const IPtr<ISerialisateurParametre> valeurs = forme->GetSerialisateurValeurs();
    // A form that names itself as its value serializer is refused, otherwise this call would
    // recurse on the same pair without end.
    return valeurs.Get() != ARecu && SerialisateursSemblables(valeurs.Get(), ACompile);
  }
  // Of the compiled serializer's class or of a class derived from it (such
  // as the callback serializer over the interface one): the same value form.
  const auto* objetRecu = dynamic_cast<const TObject*>(ARecu);
  const auto* objetCompile = dynamic_cast<const TObject*>(ACompile);
  // The test goes one way: the received class may be more derived than the compiled one, never the
  // reverse.
  if (objetRecu == nullptr || objetCompile == nullptr ||
      !objetRecu->ClassType()->InheritsFrom(objetCompile->ClassType()))
    return false;
  if (ARecu->Taille() != ACompile->Taille() || ARecu->Alignement() != ACompile->Alignement()) return false;
  auto* interfaceRecue = dynamic_cast<ISerialisateurParametreInterface*>(ARecu);
  auto* interfaceCompilee = dynamic_cast<ISerialisateurParametreInterface*>(ACompile);
  // Both or neither must be interface serializers; past this line, one non-nil pointer proves the
  // other, which the GUID comparison needs.
  if ((interfaceRecue == nullptr) != (interfaceCompilee == nullptr)) return false;
  if (interfaceRecue != nullptr && interfaceRecue->GetGuid() != interfaceCompilee->GetGuid()) return false;
  return SousParametresSemblables(*ARecu, *ACompile);
}

}  // namespace

// A named struct rather than an alias, so that InterfaceGeneree.h can declare it without including
// InfoServiceInvocableAuto.h.
struct TSerialisateursCompiles {
  TInfoServiceInvocableAuto::TSerialisateursMethodes Methodes;
};

const TSerialisateursCompiles* CreerSerialisateursCompilesPermanents(const TDeclarationServiceInvocable& ADeclaration) {
  // Never deleted.
  return new TSerialisateursCompiles{TInfoServiceInvocableAuto::CreerSerialisateurs(ADeclaration)};
}

// Expects VerifierMethodes to have passed: slots are dereferenced without a nil test. Both
// parameter lists put a function's result at position 0, so they are compared index by index.
void VerifierSerialisateursDeclares(IInfoServiceInvocable& ADescription,
                                    const TDeclarationServiceInvocable& ADeclaration,
                                    const TSerialisateursCompiles& ACompiles) {
  for (size_t m = 0; m < ADeclaration.Methodes.size(); ++m) {
    const int32_t numero = static_cast<int32_t>(m) + 3;
    const TInfoMethodeServiceInvocable& recue = *ADescription.GetMethode(numero);
    const std::vector<IPtr<ISerialisateurParametre>>& attendus = ACompiles.Methodes[m];
    if (recue.NombreParametres() != static_cast<int32_t>(attendus.size()))
      LeverDescriptionIncompatible(ADeclaration, m);
    for (int32_t p = 0; p < recue.NombreParametres(); ++p)
      if (!SerialisateursSemblables(recue.GetParametre(p)->Serialisateur.Get(), attendus[static_cast<size_t>(p)].Get()))
        LeverDescriptionIncompatible(ADeclaration, m);
  }
}

// With ANombre 4, numbers 3 to 6 pass, provided the description also has them. Slots 0 to 2 are
// refused, being handled by AppelerBase and not by the table of declared methods.
void VerifierNumeroMethode(int32_t ANumeroMethode, IInfoServiceInvocable& ADescription, size_t ANombre) {
  if (ANumeroMethode < 3 || ANumeroMethode >= static_cast<int32_t>(ANombre) + 3 ||
      ANumeroMethode >= ADescription.NombreMethodes())
    LeverMethodeHorsLimites(ANumeroMethode);
}

// Lays the block out by hand: the interface pointer at 24 (written by AppelerBase), then the
// addresses of the two reference parameters at 32 and 40. The answer is therefore written straight
// into the caller's AReponse.
HRESULT TInterfaceGenereeCommune::QueryInterface(const TGUID& AIID, TReponseInterface& AReponse) {
  uint8_t bloc[56] = {};
  const TGUID* guid = &AIID;
  TReponseInterface* resultat = &AReponse;
  std::memcpy(bloc + 32, &guid, sizeof guid);
  std::memcpy(bloc + 40, &resultat, sizeof resultat);
  return static_cast<HRESULT>(AppelerBase(0, bloc));
}

int32_t TInterfaceGenereeCommune::_AddRef() {
  uint8_t bloc[56] = {};
  return AppelerBase(1, bloc);
}

int32_t TInterfaceGenereeCommune::_Release() {
  uint8_t bloc[56] = {};
  return AppelerBase(2, bloc);
}

// ABloc must be the caller's local memory: after TraiterAppel returns from a _Release, this object
// may no longer exist, so the result is read from the block and no member is touched.
int32_t TInterfaceGenereeCommune::AppelerBase(int32_t ANumeroMethode, uint8_t* ABloc) {
  IInterface* interface = GetInterface();
  std::memcpy(ABloc + 24, &interface, sizeof interface);
  FConcentrateur.TraiterAppel(ANumeroMethode, ABloc);
  int32_t resultat;
  // The integer result comes back in the first bytes of the block; only the low 4 are wanted.
  std::memcpy(&resultat, ABloc, sizeof resultat);
  return resultat;
}

namespace {

// For a function, parameter 0 is the result, so the C++ parameters start at index 1. The counts
// are compared before any GetParametre, which keeps the indexes below within the description.
bool MethodeConforme(const TInfoMethodeServiceInvocable* AMethode, const TSignatureGeneree& ASignature) {
  const bool avecResultat = ASignature.Resultat != nullptr;
  const int32_t premier = avecResultat ? 1 : 0;
  if (AMethode == nullptr || AMethode->AvecValeurRetour != avecResultat ||
      AMethode->NombreParametres() != premier + ASignature.NombreParametres)
    return false;
  // A block is TaillePile + 24 bytes, so the minimum of 32 gives 56: room for the interface
  // pointer at 24 and for 8-byte slots at 32, 40 and 48. Negative sizes are refused here too.
  if (AMethode->TaillePile < 32 || AMethode->TaillePile % 8 != 0) return false;
  if (avecResultat && !ASignature.Resultat->Verifier(*AMethode, *AMethode->GetParametre(0))) return false;
  for (int32_t i = 0; i < ASignature.NombreParametres; ++i)
    if (!ASignature.Parametres[i]->Verifier(*AMethode, *AMethode->GetParametre(premier + i))) return false;
  return true;
}

}  // namespace

// The exact count comes first: it keeps slot k + 3 within the description, and
// AppelerObjetConverti later relies on it to check only the interface's bound.
void VerifierMethodes(IInfoServiceInvocable& ADescription, const TDeclarationServiceInvocable& ADeclaration,
                      std::span<const TMethodeServie> AMethodes) {
  if (ADescription.NombreMethodes() != static_cast<int32_t>(AMethodes.size()) + 3)
    LeverNombreMethodesIncompatible(ADeclaration, ADescription.NombreMethodes());
  for (size_t k = 0; k < AMethodes.size(); ++k)
    if (!MethodeConforme(ADescription.GetMethode(static_cast<int32_t>(k) + 3), *AMethodes[k].Signature))
      LeverDescriptionIncompatible(ADeclaration, k);
}

}  // namespace generee

}  // namespace ql
