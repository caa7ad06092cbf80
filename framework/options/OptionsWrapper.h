// Options wrappers: a developer option set (a record of flags and values)
// seen as two property trees, the current values and the defaults, with a
// description of each option. Through a wrapper the set is shown and edited
// row by row (name, type, value, description, default or not), written to
// and read from its XML options file in the application's internal folder,
// exchanged inside an XML node, and loaded at start-up.
//
// A wrapper keeps no live link between trees and record: Reinitialiser
// copies the record into the trees, RelierOptions copies the trees back into
// the record. The form's order: Reinitialiser, read and edit by position,
// RelierOptions to apply, EcrireFichier to keep.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/base/ListeChaines.h"
#include "framework/base/TypeInfo.h"
#include "framework/objets/Interface.h"
#include "framework/proprietes/SauvegardeurProprietes.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/xml/XmlDocument.h"

namespace ql {

QL_RESOURCESTRING(OptionsWrapper_RS_ModificationDe_SS, u"Modification de %s (%s)")
QL_RESOURCESTRING(OptionsWrapper_RS_HorsEnumeration_DSS, u"Valeur %d hors de l'énumération %s de l'option %s")
QL_RESOURCESTRING(OptionsWrapper_RS_LireEnModeRelease_S,
                  u"Voulez-vous lire le fichier xml (%s) d'options alors que le logiciel a été compilé en mode "
                  u"release\r\net que le fichier xml ne contient pas forcément les options de production ?")

// What the wrapper knows of one option besides its value.
class TAutreInfo : public TObject {
  QL_CLASSE(TAutreInfo, TObject)

 public:
  String Description;
  // The enumeration's or set's type name; empty for the other kinds.
  String NomType;
  // The names of the enumeration's values, from its minimum to its maximum.
  std::vector<String> NomsValeurs;
  // The ordinal of the first name.
  int32_t Minimum = 0;
};

// Edits one option value that is not a Boolean (the console's option form
// implements it).
struct IOptionSaisiesDiverses : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{32DF87D5-B3FE-4235-A270-3162E2EDA608}");

  // AValeur is a transient copy of the current value, changed in place.
  // Answers true when the user accepted a new value.
  virtual bool SaisirValeur(TProprietes::TypeValeurProp& AValeur, StringView ALegende, TObject* AFormulaire,
                            const std::vector<String>& ANomsValeurs, int32_t AMinimum) = 0;
};

class TOptionsWrapper : public TObject {
  QL_CLASSE(TOptionsWrapper, TObject)

 public:
  TOptionsWrapper();
  TOptionsWrapper(const TOptionsWrapper&) = delete;
  TOptionsWrapper& operator=(const TOptionsWrapper&) = delete;
  ~TOptionsWrapper() override;

  // Declares every option through the Lier... calls. ARelierSeulement false:
  // the trees receive the record's values and the defaults; true: the record
  // receives the values present in the values tree, nothing else.
  virtual void DeclarerOptions(bool ARelierSeulement) = 0;

  // The set's name; also the options file's name.
  const String& Nom() const { return FNom; }
  TProprietes& Valeurs() { return *FValeurs; }
  const TProprietes& Valeurs() const { return *FValeurs; }
  const TProprietes& Defauts() const { return *FDefauts; }
  // The editor of the options that are not Booleans (may be nil).
  void SetEditeur(IPtr<IOptionSaisiesDiverses> AEditeur) { FEditeur = std::move(AEditeur); }

  // Empties both trees and the descriptions.
  void Vider();
  // Vider, then the trees are filled from the record and the defaults.
  void Reinitialiser();
  // The record receives the values present in the values tree.
  void RelierOptions();

  // ---- Options by position in the walk of the values tree (from 0) ----
  int32_t NombreOptions() const;
  // The option's dotted path; empty past the end.
  String NomOption(int32_t APosition) const;
  String DescriptionOption(int32_t APosition) const;
  // The recorded type name, or the kind's name ("Integer", "STRING"...).
  String TypeOption(int32_t APosition) const;
  String ValeurOptionEnChaine(int32_t APosition) const;
  // The default must exist (EExceptionProprieteInexistante otherwise).
  bool EstValeurParDefaut(int32_t APosition) const;
  void RetablirDefaut(int32_t APosition);
  // A Boolean is inverted; any other value goes to the editor, and replaces
  // the tree's value when the editor accepts.
  void ModifierOption(int32_t APosition, TObject* AFormulaire);

  // ---- Files and XML ----
  // The internal folder, the set's name and ".xml".
  String NomFichierOptions() const;
  // Reads the options file (ANomFichier, or NomFichierOptions when empty)
  // into the record. False when the file is absent, refused, not XML, or
  // holds values that do not match their options (the last two delete it).
  [[nodiscard]] bool LireFichier(StringView ANomFichier = {});
  // Writes the values tree into the options file; never fails to its caller.
  void EcrireFichier();
  void EcrireXML(platform::TNoeudXml ANoeud) const;
  // Reads the values tree from the node, then RelierOptions.
  void LireXML(platform::TNoeudXml ANoeud);
  void SupprimerFichier() const;

 protected:
  // ---- Declaration calls, one per kind of value ----
  // ARelierSeulement false: adds the current value and the default at the
  // path (a path already held raises the tree's duplicate error) and records
  // the description; true: copies the tree's value, when there is one, into
  // AValeur (a value of another kind raises EExceptionProprieteTypeMismatch).
  void LierInteger(StringView APath, int32_t& AValeur, const int32_t& ADefaut, StringView ADescription,
                   bool ARelierSeulement);
  void LierCardinal(StringView APath, uint32_t& AValeur, const uint32_t& ADefaut, StringView ADescription,
                    bool ARelierSeulement);
  void LierInt64(StringView APath, int64_t& AValeur, const int64_t& ADefaut, StringView ADescription,
                 bool ARelierSeulement);
  void LierDouble(StringView APath, double& AValeur, const double& ADefaut, StringView ADescription,
                  bool ARelierSeulement);
  void LierDateTime(StringView APath, TDateTime& AValeur, const TDateTime& ADefaut, StringView ADescription,
                    bool ARelierSeulement);
  void LierString(StringView APath, String& AValeur, const String& ADefaut, StringView ADescription,
                  bool ARelierSeulement);
  void LierBoolean(StringView APath, bool& AValeur, const bool& ADefaut, StringView ADescription,
                   bool ARelierSeulement);
  // An enumeration field of its type's ordinal width, stored as an Integer.
  // Copying back a value outside the enumeration raises EExceptionPropriete
  // (the record never holds an ordinal without a name).
  void LierEnum(StringView APath, void* AValeur, const void* ADefaut, const TTypeInfo* AType,
                StringView ADescription, bool ARelierSeulement);
  template <class E>
  void LierEnum(StringView APath, E& AValeur, const E& ADefaut, StringView ADescription, bool ARelierSeulement) {
    static_assert(std::is_enum_v<E>, "an enumeration");
    LierEnum(APath, &AValeur, &ADefaut, TypeInfo<E>(), ADescription, ARelierSeulement);
  }
  // A set of ATaille bytes (0 to 32) whose elements are named by AType's
  // element type.
  void LierSetEnum(StringView APath, void* AValeur, const void* ADefaut, int32_t ATaille, const TTypeInfo* AType,
                   StringView ADescription, bool ARelierSeulement);
  // A set given only by its size: its members show as numbers.
  void LierSet(StringView APath, void* AValeur, const void* ADefaut, int32_t ATaille, StringView ADescription,
               bool ARelierSeulement);
  // An empty group (sub-tree) at the path in both trees, when absent.
  void AjouterGroupe(StringView APath);

  void SetNom(String ANom) { FNom = std::move(ANom); }

 private:
  void AjouterInfo(StringView APath, StringView ADescription, const TTypeInfo* ATypeNomme);
  template <typename T>
  void LierValeur(StringView APath, T& AValeur, const T& ADefaut, StringView ADescription, bool ARelierSeulement);
  const TAutreInfo* Info(StringView APath) const;
  // The leaf at that position of the walk; false past the end.
  bool OptionA(int32_t APosition, TProprietes::TypeCoupleEnumere& ACouple) const;
  TProprietes::TypeCoupleEnumere OptionExistante(int32_t APosition) const;

  String FNom;
  std::unique_ptr<TProprietes> FValeurs;
  std::unique_ptr<TProprietes> FDefauts;
  // Sorted without regard to case, as the trees' names; objects: the
  // TAutreInfo held by FInfos.
  TStringList FDescriptions;
  std::vector<std::unique_ptr<TAutreInfo>> FInfos;
  IPtr<IOptionSaisiesDiverses> FEditeur;
};

// ---- The folder of the options files ----

// The application's internal folder (DossierInterneApplication), with a
// final separator; computed once per process and kept.
String RepertoireOptions();

// For tests: while it lives, the options files are in ADossier (given with a
// final separator) instead of the internal folder. One at a time.
class TSimulationRepertoireOptions {
 public:
  explicit TSimulationRepertoireOptions(String ADossier);
  ~TSimulationRepertoireOptions();
  TSimulationRepertoireOptions(const TSimulationRepertoireOptions&) = delete;
  TSimulationRepertoireOptions& operator=(const TSimulationRepertoireOptions&) = delete;

 private:
  String FDossier;
  const String* FPrecedent;
};

// ---- Start-up loading ----

using TFabriqueOptionsWrapper = std::unique_ptr<TOptionsWrapper> (*)();

// Appends a wrapper class to the classes whose options files are read at
// start-up (in registration order).
void EnregistrerOptionsWrapper(TFabriqueOptionsWrapper AFabrique);
template <class T>
void EnregistrerOptionsWrapper() {
  EnregistrerOptionsWrapper([]() -> std::unique_ptr<TOptionsWrapper> { return std::make_unique<T>(); });
}
// Called once when the application initialises: for each registered class,
// a wrapper reads its options file into its record; the list is emptied.
void ChargerOptionsEnregistrees();

// ---- The question asked before reading an options file in a process
// started without any parameter ----

// Answers true for Yes. The console installs one that shows a Yes/No box
// (error icon, empty caption); without one the file is not read, so that a
// production start never takes developer options unasked.
using TQuestionOuiNon = std::function<bool(StringView AMessage)>;
// Installs AQuestion (empty: none) and answers the one installed before.
TQuestionOuiNon DefinirQuestionLectureOptions(TQuestionOuiNon AQuestion);

}  // namespace ql
