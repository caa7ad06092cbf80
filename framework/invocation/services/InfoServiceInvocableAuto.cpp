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
  return CreerSerialisateurParametre(TypeInfo<TFormeDistanteValeurOffusquee>());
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

TInfoServiceInvocableAuto::TSerialisateursMethodes TInfoServiceInvocableAuto::CreerSerialisateurs(
    const TDeclarationServiceInvocable& ADeclaration) {
  const TInfoServiceInvocable& description = *Partagee(ADeclaration);
  const size_t nombreBase = std::size(kMethodesBase);
  TSerialisateursMethodes methodes(ADeclaration.Methodes.size());
  for (size_t i = 0; i < ADeclaration.Methodes.size(); ++i) {
    const TInfoMethodeServiceInvocable& methode = *description.Methodes[nombreBase + i];
    std::vector<IPtr<ISerialisateurParametre>>& serialisateurs = methodes[i];
    serialisateurs.reserve(static_cast<size_t>(methode.NombreParametres()));
    for (int32_t p = 0; p < methode.NombreParametres(); ++p)
      serialisateurs.push_back(methode.GetParametre(p)->Serialisateur);
  }
  return methodes;
}

const IPtr<TInfoServiceInvocable>& TInfoServiceInvocableAuto::Partagee(const TDeclarationServiceInvocable& ADeclaration) {
  // Never deleted, so that nothing of the descriptions is freed during
  // static destruction. Made outside the lock: a description may need
  // another's while it is made; the first one kept wins.
  static std::mutex verrou;
  static auto* const partagees = new std::unordered_map<const TDeclarationServiceInvocable*, IPtr<TInfoServiceInvocable>>;
  {
    std::lock_guard<std::mutex> garde(verrou);
    const auto trouvee = partagees->find(&ADeclaration);
    if (trouvee != partagees->end()) return trouvee->second;
  }
  IPtr<TInfoServiceInvocable> description = Create(ADeclaration);
  std::lock_guard<std::mutex> garde(verrou);
  return partagees->try_emplace(&ADeclaration, std::move(description)).first->second;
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
