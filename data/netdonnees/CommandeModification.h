// Modification commands: one change to one persisted data item of a base,
// kept as an object that is serialized, journalled in the database file,
// broadcast to the processes sharing the base and replayed there. Each
// command class is written under a two-letter alias ("MP", "NO"...) rather
// than its class name: the class's metadata answers IAvecAliasCommande with
// the alias entry, and the alias entry answers IAliasCommande with the class.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "data/bases/DictionnaireParametres.h"
#include "data/netdonnees/I_NetBaseTrans.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/TypeInfo.h"
#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/serialisation/xml/FSFichierCommandes.h"

namespace ql {

QL_RESOURCESTRING(CommandeModification_RS_NetDonneeInconnue, u"Donnée \"%s\" inconnue de la base")

class TCustomNetDonnee;
class TGestionnaireInvocateursMultiplesCS;

// What the engine does with a serialized command: write it to the database
// file, broadcast it to the client processes.
QL_ENUMERATION(TypeActionCommandeSerialisee, ACS_EcritureDansFichier, ACS_DiffusionClient)
using TypeActionsCommandeSerialisee = TSetOf<TypeActionCommandeSerialisee>;

struct TypeCommandeSerialisee {
  std::vector<uint8_t> Flux;
  TypeActionsCommandeSerialisee Actions;
};

// On the metadata entry of a command class: the entry of its alias.
struct IAvecAliasCommande : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3F8B2D64-1C7E-4A95-B0D3-6E2A9F17C548}");

  virtual IPtr<IMetaInfo> GetMetaInfoAliasCommande() = 0;
};

// On the metadata entry of an alias: the entry of its command class.
struct IAliasCommande : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{C5A07E19-8D2B-4F36-9E41-0B7D3A6C2F85}");

  virtual IPtr<IMetaInfoClasse> GetMetaInfoClasseCommande() = 0;
};

// The data items of the base being read, found by name while its commands
// are read. The formatter's serialization context holds it under
// kNomContexteNetBase.
struct IListeNetDonnees : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6D2E9A85-4B17-4C03-A8F6-91C5E3B07D42}");

  // Nil when the base has no item of that name.
  virtual TCustomNetDonnee* TrouverNetDonnee(StringView ANom) = 0;
};
inline constexpr char16_t kNomContexteNetBase[] = u"NetBase";

class TDelegueAvecAliasCommande : public TImplemente<TObjetInterfacable, IAvecAliasCommande> {
  QL_CLASSE(TDelegueAvecAliasCommande, TObjetInterfacable)

 public:
  explicit TDelegueAvecAliasCommande(IPtr<IMetaInfo> AAlias) : TImplemente(true), FAlias(std::move(AAlias)) {}
  IPtr<IMetaInfo> GetMetaInfoAliasCommande() override { return FAlias; }

 private:
  IPtr<IMetaInfo> FAlias;
};

class TDelegueAliasCommande : public TImplemente<TObjetInterfacable, IAliasCommande> {
  QL_CLASSE(TDelegueAliasCommande, TObjetInterfacable)

 public:
  explicit TDelegueAliasCommande(String ANomClasse) : TImplemente(true), FNomClasse(std::move(ANomClasse)) {}
  // Looked up by name once found: every journalled command read asks.
  IPtr<IMetaInfoClasse> GetMetaInfoClasseCommande() override;

 private:
  String FNomClasse;
  // Not counted: the class holds its alias, and the registry keeps declared
  // classes for the life of the process.
  std::atomic<IMetaInfoClasse*> FClasseTrouvee{nullptr};
};

class TCommandeModification : public TImplemente<TObjetSerialisable, IFSFichierCommandes> {
  QL_CLASSE(TCommandeModification, TObjetSerialisable)

 public:
  // A command read back: its fields come from LireCommande.
  explicit TCommandeModification(bool ALibererALaDerniereReference);
  // ANetDonnee is not owned.
  TCommandeModification(TCustomNetDonnee* ANetDonnee, TypeActionsCommandeSerialisee AActions);

  TCustomNetDonnee* GetNetDonnee() const { return FNetDonnee; }
  TypeActionsCommandeSerialisee GetActions() const { return FActions; }

  // Writes (reads) the command's data: here the item's name, and on reading
  // the item of that name in the base being read.
  virtual void EcrireCommande(IFormatter& AFormateur);
  virtual void LireCommande(IFormatter& AFormateur);

  void SerialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation) override {
    EcrireCommande(AFormateur);
  }
  void DeserialiserFichierCommandes(IFormatter& AFormateur, TypeClasseFormatSerialisation) override {
    LireCommande(AFormateur);
  }

  // The item applies the command; an error when the command has no item
  // (one read back under a name the base does not know).
  [[nodiscard]] IPtr<IResultat> Executer();

  // The class's entry, with its alias attached the first time: T declares
  // static IPtr<IMetaInfo> GetMetaInfoAlias().
  template <class T>
  static IPtr<IMetaInfoClasse> DeclarerMetaInfoClasse() {
    IPtr<IMetaInfoClasse> entree = TObjetSerialisable::DeclarerMetaInfoClasse<T>();
    AttacherAlias(entree, T::GetMetaInfoAlias());
    return entree;
  }
  // The command class of an alias entry, nil for any other entry.
  static IPtr<IMetaInfoClasse> ClasseDeAlias(const IPtr<IMetaInfo>& AEntree);
  // The alias entry of a command class's entry, nil for any other class.
  static IPtr<IMetaInfo> AliasDeClasse(const IPtr<IMetaInfoClasse>& AEntree);

 private:
  static void AttacherAlias(const IPtr<IMetaInfoClasse>& AEntree, const IPtr<IMetaInfo>& AAlias);

  TCustomNetDonnee* FNetDonnee = nullptr;
  TypeActionsCommandeSerialisee FActions;
  // The item's name as read, for the error of a command without item.
  String FNomNetDonneeLu;
};

// A change of the parameters of a base, applied by the parameter object of
// that name of the item "PARAMBASE".
class TCommandeModificationParametreBase : public TCommandeModification {
  QL_CLASSE(TCommandeModificationParametreBase, TCommandeModification)

 public:
  using TCommandeModification::TCommandeModification;
  // Written and broadcast; the parameters are keyed by their own names.
  TCommandeModificationParametreBase(TCustomNetDonnee* ANetDonnee, String ANomParametreBase, int32_t AOperation,
                                     const std::vector<IPtr<ICustomParametre>>& AParametres);

  const String& GetNomParametreBase() const { return FNomParametreBase; }
  int32_t GetOperation() const { return FOperation; }
  const TDictionnaireParametres& GetParametres() const { return FParametres; }

  static IPtr<IMetaInfo> GetMetaInfoAlias();
  void EcrireCommande(IFormatter& AFormateur) override;
  void LireCommande(IFormatter& AFormateur) override;

 private:
  String FNomParametreBase;
  int32_t FOperation = 0;
  TDictionnaireParametres FParametres;
};

// Writes the whole base at the first command to be written to the file.
struct IEcrivainDirectCommandesModifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{9B4F0E37-2A6C-4D81-B5E9-C03D7A1F6E24}");

  virtual void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) = 0;
};

// Hands serialized commands to the notification proxies of the connected
// programs. AIdSource is the program whose request produced them. The
// broadcaster releases each command's Flux in ACommandes once sent.
struct INotifiantCommandesModifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{E2C8A51D-7F04-4B93-86AE-5D1B9C3F0A67}");

  virtual void NotifierCommandes(std::vector<TypeCommandeSerialisee>& ACommandes, const TGUID& AIdSource) = 0;
};

struct IInstanciateurNotifiantCommandesModifications : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{47A3D9C2-0E85-4F1B-9C6D-B8E2F5A13074}");

  // A broadcaster over AGestionnaire, the base's multiple-invoker manager.
  virtual IPtr<INotifiantCommandesModifications> InstancierNotifiant(TGestionnaireInvocateursMultiplesCS& AGestionnaire) = 0;
};

// A base saved by rewriting its whole file rather than by appending
// commands: at the first command to be written, writes the whole base once
// (EnregistrerBase). Give it the base's followed reference
// (TNetBaseTrans::GetReferenceSuivie), not the base: the base holds its writer.
class TEcrivainDirectCommandesModificationsNetBaseEntiere
    : public TImplemente<TObjetInterfacable, IEcrivainDirectCommandesModifications> {
  QL_CLASSE(TEcrivainDirectCommandesModificationsNetBaseEntiere, TObjetInterfacable)

 public:
  explicit TEcrivainDirectCommandesModificationsNetBaseEntiere(IPtr<INetBaseTrans> ANetBase)
      : TImplemente(true), FNetBase(std::move(ANetBase)) {}
  void EcrireCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override;

 private:
  IPtr<INetBaseTrans> FNetBase;
};

}  // namespace ql
