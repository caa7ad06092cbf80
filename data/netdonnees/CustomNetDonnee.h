// The persisted data items of a database: each has a name, the version of
// its stored layout, a link to its database, a fixed order of writing and
// reading steps whose errors are gathered, a hook through which modification
// commands are applied to it, and an event fired when it is destroyed.
#pragma once

#include "data/netdonnees/I_InfosNetBase.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/PtrMethode.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/ObjetSerialisable.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

QL_RESOURCESTRING(CustomNetDonnee_RS_ErreurSerialisation, u"Erreur de sérialisation NetDonnee %s")
QL_RESOURCESTRING(CustomNetDonnee_RS_ErreurDeserialisation, u"Erreur de désérialisation NetDonnee %s")

class TCustomNetDonnee;
class TCommandeModification;

// Told with the item when it is destroyed.
struct TOnDeleteCustomNetDonnee : TPtrMethode<TOnDeleteCustomNetDonnee, TCustomNetDonnee*> {};

// Partial sending of an item: switching it on or off tells the item once
// per change.
struct INetEnvoiPartiel : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{5B0E3C47-8F21-4D6A-9C13-7A2E64D1B0F5}");

  virtual void ActiverEnvoiPartiel() = 0;
  virtual void DesactiverEnvoiPartiel() = 0;
  virtual bool GetEnvoiPartiel() = 0;
  virtual void SetEnvoiPartiel(bool AValeur) = 0;
};

class TCustomNetDonnee : public TImplemente<TObjetSerialisable, INetEnvoiPartiel> {
  QL_CLASSE(TCustomNetDonnee, TObjetSerialisable)

 public:
  // ANetBase, not owned, is the database the item belongs to; its
  // IInfosNetBase, when it has one, is kept, uncounted: the database owns
  // its items (the item is not freed at its last reference) and outlives
  // them, and a counted reference would keep it alive forever.
  TCustomNetDonnee(IInterface* ANetBase, String ANom);
  // Tells the subscribers of the deletion event, then releases the
  // database's information.
  ~TCustomNetDonnee() override;

  const String& GetNom() const { return FNom; }
  IInterface* GetNetBase() const { return FNetBase; }
  IInfosNetBase* GetInfosNetBase() const { return FInfosNetBase; }
  const TypeVersion& GetVersion() const { return FVersion; }
  void SetVersion(std::initializer_list<uint32_t> AVersion) { FVersion = TypeVersion::Create(AVersion); }
  void SetVersion(std::vector<uint32_t> AVersion) { FVersion = TypeVersion::Create(std::move(AVersion)); }
  // The subscribers told when the item is destroyed.
  const IPtr<IInvocateurMultiple<TOnDeleteCustomNetDonnee>>& GetOnDelete() const { return FOnDelete; }

  void ActiverEnvoiPartiel() override {}
  void DesactiverEnvoiPartiel() override {}
  bool GetEnvoiPartiel() override { return FEnvoiPartiel; }
  void SetEnvoiPartiel(bool AValeur) override;

  // The four writing (reading) steps in order, every one run whatever the
  // others answered; the errors are gathered under one error naming the
  // item, raised as EExceptionSerializationNetDonnee
  // (EExceptionDeserializationNetDonnee). A step that raises stops at once.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Told of a numbered state of its database: before the database includes
  // it, and after it excludes it (the answer of the last item is the
  // database's). Nothing here; excluding answers false.
  virtual void InclureEtat(int32_t /*AEtat*/) {}
  virtual bool ExclureEtat(int32_t /*AEtat*/) { return false; }
  // A table item of a new base, before the base is checked: prepares its
  // empty content. Nothing here.
  virtual void PreparerContenuVide() {}

  // The class name of the in-memory table the item stores; empty here.
  virtual String GetNomClasseXi() { return String(); }
  // Applies a modification command to the item; success (none) here.
  [[nodiscard]] virtual IPtr<IResultat> TraiterCommande(TCommandeModification& ACommande);

 protected:
  // Each answers none for success.
  [[nodiscard]] virtual IPtr<IResultat> DeserialiserEntete(IFormatter& AFormateur) = 0;
  [[nodiscard]] virtual IPtr<IResultat> DeserialiserDonnees(IFormatter& AFormateur) = 0;
  [[nodiscard]] virtual IPtr<IResultat> AvantDeserialisation() { return nullptr; }
  [[nodiscard]] virtual IPtr<IResultat> ApresDeserialisation() { return nullptr; }
  [[nodiscard]] virtual IPtr<IResultat> SerialiserEntete(IFormatter& AFormateur) = 0;
  [[nodiscard]] virtual IPtr<IResultat> SerialiserDonnees(IFormatter& AFormateur) = 0;
  [[nodiscard]] virtual IPtr<IResultat> AvantSerialisation() { return nullptr; }
  [[nodiscard]] virtual IPtr<IResultat> ApresSerialisation() { return nullptr; }

 private:
  IPtr<IInvocateurMultiple<TOnDeleteCustomNetDonnee>> FOnDelete;
  bool FEnvoiPartiel = false;
  String FNom;
  IInterface* FNetBase;
  IInfosNetBase* FInfosNetBase = nullptr;
  TypeVersion FVersion;
};

}  // namespace ql
