/*
 * Converts table articles to and from their stored records and manages the memory of those records
 * through a serializer. Four small serializers handle enciphered texts as raw bytes, and
 * CreerSerialisateurChaineChiffree offers them when a layout's serializer is built.
 * TCustomNetTable uses that serializer to create, empty and free records, while the conversion of
 * the fields is left to the subclass. One buffer record lives as long as the table.
 */
#include "data/netdonnees/CustomNetTable.h"

#include <utility>

#include "framework/chiffrement/I_Chiffreur.h"
#include "framework/chiffrement/Type_ChaineChiffree.h"
#include "framework/invocation/services/SerialisationGenerique.h"
#include "framework/invocation/serialiseurs/CreerSerialisateurParametre.h"
#include "framework/invocation/serialiseurs/I_EcritureDepuisStockage.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreObject.h"
#include "framework/objets/TranstypageMemorise.h"
#include "framework/invocation/serialiseurs/SerialisateurParametre.h"
#include "security/secrets/Type_NetChaineChiffree.h"

namespace ql {

namespace {

// The bytes of an enciphered text, in-memory or stored, and back.
template <TypeSensibiliteDonnees S>
const std::vector<uint8_t>& OctetsChaineChiffreeNet(const TChaineChiffreeDe<S>& AValeur) {
  return AValeur.ValeurChiffree();
}
// Takes the types that are not a TChaineChiffreeDe, for which partial ordering prefers the more
// specialised overload above. Such a type needs an FValeurChiffree member.
template <class TNet>
const std::vector<uint8_t>& OctetsChaineChiffreeNet(const TNet& AValeur) {
  return AValeur.FValeurChiffree;
}
template <TypeSensibiliteDonnees S>
void AffecterChaineChiffreeNet(TChaineChiffreeDe<S>& AValeur, std::vector<uint8_t> AOctets) {
  AValeur = TChaineChiffreeDe<S>::CreateValChiffree(std::move(AOctets));
}
template <class TNet>
void AffecterChaineChiffreeNet(TNet& AValeur, std::vector<uint8_t> AOctets) {
  AValeur.FValeurChiffree = std::move(AOctets);
}

// A stored enciphered text: its enciphered bytes as a byte array, kept as
// they are (the table body converts them between the base's cipher and the
// table's).
// A stored record written alone writes them from its storage, the bytes as
// they are (never enciphered again).
template <class TChaine>
class TSerialisateurChaineChiffreeNetDe : public TSerialisateurParametreDe<TChaine>, public IEcritureDepuisStockage {
 public:
  TSerialisateurChaineChiffreeNetDe() : TSerialisateurParametreDe<TChaine>(true) {}

  void Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation,
              bool) override {
    // Both ways of writing share one path, so a text gives the same bytes from a container or
    // straight from its storage.
    EcrireDepuisStockage(AConteneur->GetAdresseValeur(), AFormateur);
  }
  void EcrireDepuisStockage(const void* AAdresse, IFormatter& AFormateur) override {
    // The base class depends on TChaine, so its members are found only through this->.
    AFormateur.EcrireBytes(OctetsChaineChiffreeNet(this->ValeurTypee(AAdresse)));
  }
  void Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur, TypeClasseFormatSerialisation,
            bool) override {
    AffecterChaineChiffreeNet(this->ValeurDe(AConteneur), AFormateur.LireBytes());
  }
};

class TSerialisateurChaineChiffreeNet : public TSerialisateurChaineChiffreeNetDe<TypeChaineChiffree> {
  QL_CLASSE(TSerialisateurChaineChiffreeNet, TSerialisateurParametre)
};

class TSerialisateurChaineChiffreeSensibleNet
    : public TSerialisateurChaineChiffreeNetDe<TypeChaineChiffreeSensible> {
  QL_CLASSE(TSerialisateurChaineChiffreeSensibleNet, TSerialisateurParametre)
};

class TSerialisateurNetChaineChiffree : public TSerialisateurChaineChiffreeNetDe<TypeNetChaineChiffree> {
  QL_CLASSE(TSerialisateurNetChaineChiffree, TSerialisateurParametre)
};

class TSerialisateurNetChaineChiffreeSensible
    : public TSerialisateurChaineChiffreeNetDe<TypeNetChaineChiffreeSensible> {
  QL_CLASSE(TSerialisateurNetChaineChiffreeSensible, TSerialisateurParametre)
};

// Gives every class a factory of the same signature, so that the table below can hold plain
// function addresses.
template <class TSerialisateur>
IPtr<ISerialisateurParametre> FabriquerSerialisateurChaineChiffreeNet() {
  return Creer<TSerialisateur>();
}

const TSerialisateurTypeSpecial TypesChaineChiffreeNet[] = {
    {TypeInfo<TypeChaineChiffree>(), &FabriquerSerialisateurChaineChiffreeNet<TSerialisateurChaineChiffreeNet>},
    {TypeInfo<TypeChaineChiffreeSensible>(),
     &FabriquerSerialisateurChaineChiffreeNet<TSerialisateurChaineChiffreeSensibleNet>},
    {TypeInfo<TypeNetChaineChiffree>(), &FabriquerSerialisateurChaineChiffreeNet<TSerialisateurNetChaineChiffree>},
    {TypeInfo<TypeNetChaineChiffreeSensible>(),
     &FabriquerSerialisateurChaineChiffreeNet<TSerialisateurNetChaineChiffreeSensible>},
};

}  // namespace

IPtr<IChiffreur> TypeInfosArticle::Chiffreur(bool AStocke) const {
  // Without a provider the answer is null, which callers must expect.
  if (!ChiffreurBase) return nullptr;
  // Any sensitivity other than SD_Sensible gets the normal cipher: SD_Normale with AStocke true
  // asks for GetChiffreurNormal(true).
  return SensibiliteDonnees == SD_Sensible ? ChiffreurBase->GetChiffreurSensible(AStocke)
                                           : ChiffreurBase->GetChiffreurNormal(AStocke);
}

TCustomNetTable::TCustomNetTable(IInterface* ANetBase, String ANom, std::vector<uint32_t> AVersion,
                                 TypeInfosArticle AInfos, IPtr<ISerialisateurParametre> ASerialisateur)
    : TCustomNetDonnee(ANetBase, std::move(ANom)),
      FInfosArticle(std::move(AInfos)),
      FSerialisateur(std::move(ASerialisateur)) {
  SetVersion(std::move(AVersion));
  // Needs FSerialisateur, already set by the initialiser list and dereferenced here, so it must
  // not be null.
  FBuffer = CreerEnregistrementNet();
  if (FInfosArticle.PersistanceChiffree) {
    // The formatter works over this stream, so the stream is made first. Its member is also
    // declared first, so it is destroyed last. Without PersistanceChiffree both stay null.
    FFluxTravail = std::make_unique<TMemoryStream>();
    FFormateurTravail = std::make_unique<TFormateurBinaireLocal>(*FFluxTravail, IPtr<IContexteSerialisation>());
  }
}

// The buffer is freed in the body, while FSerialisateur still exists; members are destroyed only
// afterwards.
TCustomNetTable::~TCustomNetTable() { LibererEnregistrementNet(FBuffer); }

IPtr<ISerialisateurParametre> TCustomNetTable::CreerSerialisateurChaineChiffree(const TTypeInfo* ATypeRecord) {
  return CreerSerialisateurParametre(ATypeRecord, {}, TypesChaineChiffreeNet);
}

TConteneurParametre* TCustomNetTable::CreerEnregistrementNet() {
  // The container keeps a view of its name: a literal outlives it.
  return FSerialisateur->CreerConteneur(u"EnregistrementNet");
}

void TCustomNetTable::LibererEnregistrementNet(TConteneurParametre* AEnregistrement) {
  if (AEnregistrement != nullptr) FSerialisateur->LibererConteneur(AEnregistrement, true);
}

void TCustomNetTable::EffacerEnregistrementNet(TConteneurParametre* AEnregistrement) {
  // Goes through the virtual method, so a subclass's own way of emptying also serves
  // SerialiserArticle.
  EffacerValeurNet(AEnregistrement->GetAdresseValeur());
}

void TCustomNetTable::EffacerValeurNet(void* ANet) { FSerialisateur->LibererValeur(ANet, true); }

namespace {

// Objects held by a plain pointer (TSerialisateurParametreObject) are freed
// by a release; the kinds of a record's fields, nested ones included, and of
// an array's elements, are sought through their sub-parameters.
bool SansObjetPossedeParPointeur(ISerialisateurParametre& ASerialisateur, int32_t AProfondeur) {
  // False is the cautious answer, as it rules out assignment. Depths 0 to 64 are examined; 65
  // gives up, which also ends the walk of a layout that contains itself.
  if (AProfondeur > 64 || TranstyperMemorise<TSerialisateurParametreObject>(&ASerialisateur) != nullptr) return false;
  IPtr<ISerialisateurAvecSousParametres> parties;
  // A kind without sub-parameters is a leaf and owns nothing by plain pointer, the test above
  // having excluded that case.
  if (!Supports<ISerialisateurAvecSousParametres>(IPtr<IInterface>(&ASerialisateur), parties)) return true;
  // One offending part settles the whole: a record (0) with an array (1) of records (2) holding
  // such an object (3) answers false at every level. Parts without a serializer are skipped.
  for (TInfoParametreServiceInvocable* partie : parties->GetSousParametres())
    if (partie->Serialisateur && !SansObjetPossedeParPointeur(*partie->Serialisateur, AProfondeur + 1)) return false;
  return true;
}

}  // namespace

bool TCustomNetTable::EffacementParAffectationPossible() const {
  return FSerialisateur && SansObjetPossedeParPointeur(*FSerialisateur, 0);
}

// Unlike SerialiserArticle, this does not clear its destination: AContenu reaches the conversion
// as the caller left it.
IPtr<IResultat> TCustomNetTable::DeserialiserArticle(const TConteneurParametre* ABuffer, void* AContenu,
                                                     int32_t AOption) {
  return ConvertirNetEnArticle(ABuffer->GetAdresseValeur(), AContenu, AOption);
}

IPtr<IResultat> TCustomNetTable::SerialiserArticle(const void* AContenu, TConteneurParametre* ABuffer,
                                                   int32_t AOption, uint32_t ANumero) {
  // The buffer may still hold the previous article, whose values would survive in any field the
  // conversion does not set.
  EffacerEnregistrementNet(ABuffer);
  return ConvertirArticleEnNet(AContenu, ABuffer->GetAdresseValeur(), AOption, ANumero);
}

}  // namespace ql
