#include "framework/invocation/services/InfoServiceInvocableAuto.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreOctets.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauOuvert.h"
#include "framework/invocation/services/SerialisateurFormeDistante.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

// The wire form of the values kept obfuscated in memory, which list no
// fields of their own: a record laid out as they are, so that they travel
// through the generic record and byte-array serializers as they stand.
struct TFormeDistanteValeurOffusquee {
  std::vector<uint8_t> ValeurOffusquee;
  uint64_t ModeComparaison;  // the bits of the comparison options
};
QL_ARTICLE(TFormeDistanteValeurOffusquee, ValeurOffusquee, ModeComparaison)

namespace {

template <class TValeur>
constexpr bool CommeFormeDistante() {
  return sizeof(TValeur) == sizeof(TFormeDistanteValeurOffusquee) &&
         alignof(TValeur) == alignof(TFormeDistanteValeurOffusquee) && std::is_standard_layout_v<TValeur> &&
         offsetof(TValeur, ValeurOffusquee) == offsetof(TFormeDistanteValeurOffusquee, ValeurOffusquee) &&
         offsetof(TValeur, ModeComparaison) == offsetof(TFormeDistanteValeurOffusquee, ModeComparaison) &&
         sizeof(TCompareOptions) == sizeof(uint64_t);
}
static_assert(CommeFormeDistante<TypeLoginOffusque>() && CommeFormeDistante<TypeMotDePasseOffusque>());
// An enciphered text is its bytes, a vector first and alone in it.
static_assert(sizeof(TypeChaineChiffree) == sizeof(std::vector<uint8_t>) &&
              std::is_standard_layout_v<TypeChaineChiffree> && std::is_standard_layout_v<TypeChaineChiffreeSensible>);

IPtr<ISerialisateurParametre> SerialisateurChaineChiffree() { return Creer<TSerialisateurParametreOctets>(true); }
IPtr<ISerialisateurParametre> SerialisateurValeurOffusquee() {
  // One for every obfuscated value of every description, never changed (no
  // declaration reaches inside a value's bytes) nor released.
  static const IPtr<ISerialisateurParametre>& serialisateur =
      *new IPtr<ISerialisateurParametre>(CreerSerialisateurParametre(TypeInfo<TFormeDistanteValeurOffusquee>()));
  return serialisateur;
}

// Enciphered texts travel enciphered, obfuscated values obfuscated: nobody
// deciphers them on the way.
const TSerialisateurTypeSpecial kTypesFormeDistante[] = {
    {TypeInfo<TypeChaineChiffree>(), &SerialisateurChaineChiffree},
    {TypeInfo<TypeChaineChiffreeSensible>(), &SerialisateurChaineChiffree},
    {TypeInfo<TypeLoginOffusque>(), &SerialisateurValeurOffusquee},
    {TypeInfo<TypeMotDePasseOffusque>(), &SerialisateurValeurOffusquee},
};

// What a peer sends is bounded to its types.
IPtr<ISerialisateurParametre> SerialisateurDeType(const TTypeInfo* ATypeInfo) {
  return SerialisateurFormeDistante(ATypeInfo);
}

// The slots of the base interface, first in every service.
constexpr const char16_t* kMethodesBase[] = {u"QueryInterface", u"_AddRef", u"_Release"};

IPtr<ISerialisateurParametre> SerialisateurDe(const TDeclarationTypeParametre& AType) {
  if (AType.FonctionTypeElement != nullptr) {
    auto tableau = Creer<TSerialisateurParametreTableauOuvert>(true);
    tableau->DefinirSerialisateurElements(SerialisateurDeType(AType.FonctionTypeElement()));
    return IPtr<ISerialisateurParametre>(tableau);
  }
  return SerialisateurDeType(AType.FonctionTypeInfo());
}

// The serializer of the result of a function.
IPtr<ISerialisateurParametre> SerialisateurResultat(const TDeclarationMethode& ADeclaration) {
  return SerialisateurDeType(ADeclaration.FonctionTypeResultat());
}

void DecrireMethode(TInfoMethodeServiceInvocable& AMethode, const TDeclarationMethode& ADeclaration) {
  AMethode.Nom = Latin1VersString(ADeclaration.Nom);
  if (ADeclaration.FonctionTypeResultat != nullptr) {
    TInfoParametreServiceInvocable& resultat = *AMethode.GetParametre(AMethode.AjouterParametres(1));
    resultat.Nom = u"Result";
    resultat.ModesAPriori = {mpSortant, mpParReference};
    resultat.DefinirSerialisateur(SerialisateurResultat(ADeclaration));
    AMethode.AvecValeurRetour = true;
  }
  for (size_t i = 0; i < ADeclaration.TypesParametres.size(); ++i) {
    const TDeclarationTypeParametre& type = ADeclaration.TypesParametres[i];
    const TNomParametreDeclare nom = NomParametreDeclare(ADeclaration.NomsParametres, i);
    TInfoParametreServiceInvocable& parametre = *AMethode.GetParametre(AMethode.AjouterParametres(1));
    parametre.Nom = Latin1VersString(nom.Nom);
    const bool tableauOuvert = type.FonctionTypeElement != nullptr;
    const TTypeInfo* info = tableauOuvert ? nullptr : type.FonctionTypeInfo();
    parametre.ModesAPriori = TInfoServiceInvocableAuto::ModesAPriori(
        nom.Sortie ? TypePassageParametre::ppOut : type.Passage,
        tableauOuvert || info->Kind == TTypeKind::tkFloat, !tableauOuvert && info->Kind == TTypeKind::tkSet);
    parametre.DefinirSerialisateur(SerialisateurDe(type));
  }
}

}  // namespace

IPtr<ISerialisateurParametre> SerialisateurFormeDistante(const TTypeInfo* ATypeInfo) {
  return CreerSerialisateurParametre(ATypeInfo, {}, kTypesFormeDistante, true);
}

TypeModesParametre TInfoServiceInvocableAuto::ModesAPriori(TypePassageParametre APassage, bool AFlottantOuTableauOuvert,
                                                           bool ASet) {
  TypeModesParametre modes;
  switch (APassage) {
    case TypePassageParametre::ppValeur: modes = {mpEntrant}; break;
    case TypePassageParametre::ppAdresse: modes = {mpEntrant, mpSortant}; break;
    case TypePassageParametre::ppVar: modes = {mpEntrant, mpSortant, mpParReference}; break;
    case TypePassageParametre::ppConst:
      modes = AFlottantOuTableauOuvert ? TypeModesParametre{mpEntrant} : TypeModesParametre{mpEntrant, mpParReference};
      break;
    case TypePassageParametre::ppOut: modes = {mpSortant, mpParReference}; break;
  }
  return ASet ? modes.Avec(mpRegles32En64) : modes;
}

namespace {

// The shared descriptions by declaration. Never deleted, so that nothing of
// them is freed during static destruction.
class TDescriptionsPartagees {
 public:
  static TDescriptionsPartagees& Instance() {
    static auto* const instance = new TDescriptionsPartagees;
    return *instance;
  }
  // Nil when none was made yet.
  const TInfoServiceInvocable* Trouver(const TDeclarationServiceInvocable& ADeclaration) {
    std::lock_guard<std::mutex> garde(FVerrou);
    const auto trouvee = FDescriptions.find(&ADeclaration);
    return trouvee != FDescriptions.end() ? trouvee->second.Get() : nullptr;
  }
  // Made outside the lock (a description may need another's while it is
  // made); the first one kept wins.
  const IPtr<TInfoServiceInvocable>& Obtenir(const TDeclarationServiceInvocable& ADeclaration) {
    {
      std::lock_guard<std::mutex> garde(FVerrou);
      const auto trouvee = FDescriptions.find(&ADeclaration);
      if (trouvee != FDescriptions.end()) return trouvee->second;
    }
    IPtr<TInfoServiceInvocable> description = TInfoServiceInvocableAuto::Create(ADeclaration);
    std::lock_guard<std::mutex> garde(FVerrou);
    return FDescriptions.try_emplace(&ADeclaration, std::move(description)).first->second;
  }

 private:
  std::mutex FVerrou;
  std::unordered_map<const TDeclarationServiceInvocable*, IPtr<TInfoServiceInvocable>> FDescriptions;
};

}  // namespace

TInfoServiceInvocableAuto::TSerialisateursMethodes TInfoServiceInvocableAuto::CreerSerialisateurs(
    const TDeclarationServiceInvocable& ADeclaration) {
  TSerialisateursMethodes methodes(ADeclaration.Methodes.size());
  // The shared description's when it was made; else made alone, without the
  // rest of a description (names, modes, frames), for an interface whose
  // users each declare more on descriptions of their own.
  const TInfoServiceInvocable* const partagee = TDescriptionsPartagees::Instance().Trouver(ADeclaration);
  for (size_t i = 0; i < ADeclaration.Methodes.size(); ++i) {
    std::vector<IPtr<ISerialisateurParametre>>& serialisateurs = methodes[i];
    if (partagee != nullptr) {
      const TInfoMethodeServiceInvocable& methode = *partagee->Methodes[std::size(kMethodesBase) + i];
      serialisateurs.reserve(static_cast<size_t>(methode.NombreParametres()));
      for (int32_t p = 0; p < methode.NombreParametres(); ++p)
        serialisateurs.push_back(methode.GetParametre(p)->Serialisateur);
      continue;
    }
    const TDeclarationMethode& declaration = ADeclaration.Methodes[i];
    serialisateurs.reserve(declaration.TypesParametres.size() + 1);
    if (declaration.FonctionTypeResultat != nullptr) serialisateurs.push_back(SerialisateurResultat(declaration));
    for (const TDeclarationTypeParametre& type : declaration.TypesParametres)
      serialisateurs.push_back(SerialisateurDe(type));
  }
  return methodes;
}

const IPtr<TInfoServiceInvocable>& TInfoServiceInvocableAuto::Partagee(const TDeclarationServiceInvocable& ADeclaration) {
  return TDescriptionsPartagees::Instance().Obtenir(ADeclaration);
}

const IPtr<TInfoServiceInvocable>& TInfoServiceInvocableAuto::Garder(IPtr<TInfoServiceInvocable> ADescription) {
  // Never deleted, as Partagee's.
  return *new IPtr<TInfoServiceInvocable>(std::move(ADescription));
}

IPtr<TInfoServiceInvocable> TInfoServiceInvocableAuto::Create(const TDeclarationServiceInvocable& ADeclaration) {
  auto info = Creer<TInfoServiceInvocable>(true);
  info->GuidService = ADeclaration.Guid;
  info->NomService = Latin1VersString(ADeclaration.Nom);
  info->AutorisationsSpeciales = 0;
  const int32_t nombreBase = static_cast<int32_t>(std::size(kMethodesBase));
  info->DimensionnerMethodes(nombreBase + static_cast<int32_t>(ADeclaration.Methodes.size()));
  for (int32_t i = 0; i < nombreBase; ++i) info->GetMethode(i)->Nom = kMethodesBase[i];
  for (size_t i = 0; i < ADeclaration.Methodes.size(); ++i)
    DecrireMethode(*info->GetMethode(nombreBase + static_cast<int32_t>(i)), ADeclaration.Methodes[i]);
  for (const auto& methode : info->Methodes) methode->CalculerPile();
  return info;
}

}  // namespace ql
