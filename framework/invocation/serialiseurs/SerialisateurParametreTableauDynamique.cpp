#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"

#include "framework/serialisation/MetaInfo.h"

#include <cstdlib>
#include <new>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreTableauDynamique {
  TInitialisationSerialisateurParametreTableauDynamique() {
    QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreTableauDynamique);
  }
} const InitialisationSerialisateurParametreTableauDynamique;

}  // namespace

TypeEnTeteTableauDynamique* EnTeteTableauDynamique(void* AValeur) {
  return reinterpret_cast<TypeEnTeteTableauDynamique*>(static_cast<uint8_t*>(AValeur) -
                                                       sizeof(TypeEnTeteTableauDynamique));
}

int64_t NombreElementsTableauDynamique(const void* AValeur) {
  return AValeur == nullptr ? 0 : EnTeteTableauDynamique(const_cast<void*>(AValeur))->NombreElements;
}

void* TSerialisateurParametreTableauDynamique::AllouerTableau(int64_t ANombre) { return AllouerBloc(ANombre, true); }

void* TSerialisateurParametreTableauDynamique::AllouerTableauAEcraser(int64_t ANombre) {
  return AllouerBloc(ANombre, false);
}

void* TSerialisateurParametreTableauDynamique::AllouerBloc(int64_t ANombre, bool AVider) {
  if (ANombre <= 0) return nullptr;
  const size_t taille =
      sizeof(TypeEnTeteTableauDynamique) + static_cast<size_t>(ANombre) * static_cast<size_t>(TailleElement());
  // Plain bytes are empty as zeros: calloc's clearing is their
  // initialisation, and none is needed when the caller overwrites them.
  const bool octets = ElementsOctets() != nullptr;
  void* bloc = octets && !AVider ? std::malloc(taille) : std::calloc(1, taille);
  if (bloc == nullptr) throw std::bad_alloc();
  auto* enTete = ::new (bloc) TypeEnTeteTableauDynamique;
  enTete->CompteurReferences = 1;
  enTete->NombreElements = ANombre;
  void* valeur = enTete + 1;
  if (!octets) InitialiserElements(static_cast<uint8_t*>(valeur), ANombre);
  return valeur;
}

void TSerialisateurParametreTableauDynamique::ChangerCompteur(void* AValeur, int32_t ADelta, bool ALiberer) {
  if (AValeur == nullptr) return;
  TypeEnTeteTableauDynamique* enTete = EnTeteTableauDynamique(AValeur);
  if (enTete->CompteurReferences < 0) return;
  const int32_t compteur = enTete->CompteurReferences + ADelta;
  if (compteur >= 1) {
    enTete->CompteurReferences = compteur;
    return;
  }
  if (ElementsOctets() == nullptr) DetruireElements(static_cast<uint8_t*>(AValeur), enTete->NombreElements, ALiberer);
  std::free(enTete);
}

void TSerialisateurParametreTableauDynamique::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  void* source = ValeurTypee(ASource);
  void*& destination = ValeurTypee(ADestination);
  ChangerCompteur(source, +1, false);
  ChangerCompteur(destination, -1, ALiberer);
  destination = source;
}

void TSerialisateurParametreTableauDynamique::LibererValeur(void* AAdresse, bool ALiberer) {
  void*& valeur = ValeurTypee(AAdresse);
  void* ancien = valeur;
  valeur = nullptr;
  ChangerCompteur(ancien, -1, ALiberer);
}

void TSerialisateurParametreTableauDynamique::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                     TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  void* valeur = ValeurDe(AConteneur);
  const int64_t nombre = NombreElementsTableauDynamique(valeur);
  AFormateur.EcrireInteger(static_cast<int32_t>(nombre));
  EcrireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<const uint8_t*>(valeur), nombre);
}

void TSerialisateurParametreTableauDynamique::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                                   TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  void*& valeur = ValeurDe(AConteneur);
  void* ancien = valeur;
  valeur = nullptr;
  ChangerCompteur(ancien, -1, false);
  const int64_t nombre = AFormateur.LireInteger();
  VerifierNombreLu(AFormateur, nombre);
  // Read as one block, the elements are all overwritten before anything
  // reads them (a short stream raises and frees the block unread).
  void* nouveau =
      ElementsOctetsContigus(AFormateur) != nullptr ? AllouerTableauAEcraser(nombre) : AllouerTableau(nombre);
  try {
    LireElements(AConteneur, AFormateur, AFormat, AContenuSeul, static_cast<uint8_t*>(nouveau), nombre);
  } catch (...) {
    // The elements read so far belong to no one else.
    ChangerCompteur(nouveau, -1, true);
    throw;
  }
  valeur = nouveau;
}

}  // namespace ql
