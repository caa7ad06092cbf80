/*
 * Adds to the binary formatter the size-prefixed "CMD" blocks that hold modification commands, and
 * the swap between a command class and its short alias. When writing, a size is reserved, the
 * payload is written, and the size is then patched in place, so the stream must be seekable. When
 * reading, the marker, the size and the object are taken in that order, and the class name inside
 * goes through the overridden LireMetaInfo. Two small per-formatter caches, one for reading and
 * one for writing, spare repeated alias lookups. The file-level operations are stubs that report
 * nothing.
 */
#include "data/format/NetFormatter.h"

#include "data/format/GestionSecretChiffrementSymetrique.h"
#include "data/netdonnees/NetException.h"
#include "framework/base/Flux.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

constexpr char16_t kMarqueCommandeNet[] = u"CMD";

}  // namespace

bool TClasseNetFormatter::AccepteFichier(uint16_t, StringView, IFormatter&) const { return false; }

TNetFormatter::TNetFormatter(TStream& AFlux, const IPtr<IContexteSerialisation>& AContexte)
    : TImplemente(TEncoding::UTF8(), &AFlux, false, false) {
  SetContexteSerialisation(AContexte);
}

TNetFormatter::TNetFormatter(IFormatter& AFormateur, IFichierNetBase* AFichier, IPtr<IInterface> ASource)
    : TImplemente(AFormateur.GetEncodage(), AFormateur.GetFlux(), false, false),
      FFichier(AFichier),
      FSource(std::move(ASource)) {
  SetContexteSerialisation(AFormateur.GetContexteSerialisation());
}

// Anything that is not a class, or is a class without an alias, is written under its own name.
void TNetFormatter::EcrireMetaInfo(const IPtr<IMetaInfo>& AMetaInfo) {
  IPtr<IMetaInfoClasse> classe;
  if (Supports<IMetaInfoClasse>(AMetaInfo, classe)) {
    if (IPtr<IMetaInfo> alias = TCommandeModification::AliasDeClasse(classe)) {
      TBinaryFormatter::EcrireMetaInfo(alias);
      return;
    }
  }
  TBinaryFormatter::EcrireMetaInfo(AMetaInfo);
}

// A miss leaves the position on the size prefix, so the caller can decode the name normally: for a
// two-byte name it steps back 4 + 2 = 6 bytes. AOctets is still filled on such a miss, which lets
// LireMetaInfo store the bytes with the new entry. It views the stream's memory and owns nothing.
IPtr<IMetaInfo> TNetFormatter::ClasseLueEnPlace(std::string_view& AOctets) {
  TMemoryStream* memoire = FTextesUtf8EnPlace;
  int32_t taille = 0;
  if (memoire == nullptr || !memoire->LireValeurEnPlace(taille)) return nullptr;
  const uint8_t* octets = taille >= 0 ? memoire->LireEnPlace(taille) : nullptr;
  if (octets == nullptr) {
    // The size was already consumed, so it must be given back before the ordinary read.
    memoire->Seek(-static_cast<int64_t>(sizeof taille), soCurrent);
    return nullptr;
  }
  AOctets = std::string_view(reinterpret_cast<const char*>(octets), static_cast<size_t>(taille));
  for (const TClasseLue& lue : FClassesLues)
    if (lue.OctetsConnus && lue.Octets == AOctets) return lue.Classe;
  // Read again as a text: the bytes stay where they are.
  memoire->Seek(-static_cast<int64_t>(sizeof taille) - taille, soCurrent);
  return nullptr;
}

IPtr<IMetaInfo> TNetFormatter::LireMetaInfo() {
  // The same bytes name the same class: a name met before is not decoded.
  std::string_view octets;
  if (IPtr<IMetaInfo> classe = ClasseLueEnPlace(octets)) return classe;
  const bool enPlace = octets.data() != nullptr;
  const String nom = LireNomMetaInfo();
  // Catches classes cached from a name that was not read in place, which have no bytes to compare.
  for (const TClasseLue& lue : FClassesLues)
    if (lue.Nom == nom) return lue.Classe;
  IPtr<IMetaInfo> entree = MetaInfoDeNom(nom);
  IPtr<IMetaInfoClasse> classe = TCommandeModification::ClasseDeAlias(entree);
  // Only classes are kept: an alias whose class is not registered yet is
  // looked up again next time, and anything else is not what is read often.
  if (!classe && !Supports<IMetaInfoClasse>(entree, classe)) return entree;
  // Once 8 classes are kept, further ones are still resolved correctly, but looked up each time.
  if (FClassesLues.size() < kClassesLuesMax)
    FClassesLues.push_back({nom, IPtr<IMetaInfo>(classe), enPlace ? std::string(octets) : std::string(), enPlace});
  return IPtr<IMetaInfo>(classe);
}

int64_t TNetFormatter::ReserverTailleNet() {
  const int64_t place = GetFlux()->GetPosition();
  EcrireInteger(0);
  return place;
}

// The stored size excludes its own four bytes: with APlace at 100 and the payload ending at 150,
// it is 150 - 100 - 4 = 46.
void TNetFormatter::PatcherTailleNet(int64_t APlace) {
  TStream& flux = *GetFlux();
  const int64_t fin = flux.GetPosition();
  if (flux.Seek(APlace, soBeginning) != APlace)
    throw EExceptionEcritureFichier(Creer<TErreur>(ChargerChaineRessource(NetFormatter_RS_TailleEcriteNonValide)));
  EcrireInteger(static_cast<int32_t>(fin - APlace - static_cast<int64_t>(sizeof(int32_t))));
  // Returns to the end of the payload, otherwise the next write would overwrite it.
  flux.SetPosition(fin);
}

void TNetFormatter::EcrireCommande(TCommandeModification& ACommande) {
  EcrireString(kMarqueCommandeNet);
  EcrireAvecTaillePatchee([&] {
    // The bytes of EcrireObjet under the command-file format (sections
    // leave no trace): the class's name, then what the command writes. A
    // class written under its alias has the alias's name kept.
    if (const String* alias = AliasEcritDe(ACommande)) {
      // The name is used up before the command serialises itself, so a cache entry moved by a
      // nested call could do no harm.
      EcrireString(*alias);
      ACommande.SerialiserFichierCommandes(*this, TFSFichierCommandes::Classe());
      return;
    }
    EcrireObjet(IPtr<IInterface>(static_cast<IFSFichierCommandes*>(&ACommande)), TFSFichierCommandes::Classe());
  });
}

// The pointer leads into FAliasEcrits and holds only until the next insertion. Null does not mean
// that no alias exists: with the cache full, EcrireCommande falls back on EcrireObjet, whose class
// name still passes through EcrireMetaInfo.
const String* TNetFormatter::AliasEcritDe(TCommandeModification& ACommande) {
  const TClasse classe = ACommande.ClassType();
  for (const TAliasEcrit& ecrit : FAliasEcrits)
    if (ecrit.Classe == classe) return &ecrit.Nom;
  if (FAliasEcrits.size() >= kAliasEcritsMax) return nullptr;
  IPtr<IMetaInfo> alias;
  {
    TSectionMetaInfo section;
    alias = TCommandeModification::AliasDeClasse(ACommande.GetMetaInfoClasse());
  }
  // A class without alias yet is asked again: its alias may be attached
  // later, once for good.
  if (!alias) return nullptr;
  FAliasEcrits.push_back({classe, alias->GetNom()});
  return &FAliasEcrits.back().Nom;
}

IPtr<TCommandeModification> TNetFormatter::LireCommandeSuivante() {
  if (LireString() != kMarqueCommandeNet) throw EReadError(ChargerChaineRessource(NetFormatter_RS_CommandeAttendue));
  const int32_t taille = LireNombreElements(1);
  TStream& flux = *GetFlux();
  const int64_t debut = flux.GetPosition();
  IPtr<IInterface> objet = LireObjet(TFSFichierCommandes::Classe(), TCommandeModification::ClassInfo());
  // The size counts from just after itself, as PatcherTailleNet wrote it: a block announcing 46
  // bytes whose object consumes 45 or 47 is refused.
  if (flux.GetPosition() - debut != taille) throw EReadError(ChargerChaineRessource(NetFormatter_RS_TailleCommande));
  // An object of another type gives a null command here, not an exception.
  auto* commande = dynamic_cast<TCommandeModification*>(objet.Get());
  return IPtr<TCommandeModification>(commande);
}

IPtr<IResultat> TNetFormatter::LireBlocDonnees(TCustomNetDonnee*& AItem) {
  AItem = nullptr;
  return nullptr;
}

IPtr<IResultat> TNetFormatter::LireBlocCommande(IPtr<TCommandeModification>& ACommande) {
  ACommande = nullptr;
  return nullptr;
}

int32_t TNetFormatter::VerifierEntete(uint8_t, TypeVersion& AVersion,
                                      IPtr<IGestionSecretChiffrementSymetrique>& AGestionSecret) {
  AVersion = TypeVersion();
  AGestionSecret = nullptr;
  return -1;
}

}  // namespace ql
