// The modal window in which the user edits the words of the spell checker's
// user dictionaries, one a language: choose a dictionary, add, modify and
// delete words; only the confirmation writes the changed dictionaries back
// to their files. The spell checker owns the dictionaries; the window edits
// them in place. Main thread only.
#pragma once

#include <functional>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "gui/fiches/QLSkinForm.h"

namespace ql {

class TFileDicObj;
class TQLButton;
class TQLComboBox;
class TQLListBox;
class TQLLabel;

QL_RESOURCESTRING(FicheEditCustomDicts_RS_Titre, u"Edition des dictionnaires personnalisés du système")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_ListeDictionnaires, u"Liste des dictionnaires installés")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Valider, u"&Valider")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Annuler, u"&Annuler")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Ajouter, u"Ajouter...")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Modifier, u"Modifier")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Supprimer, u"Supprimer")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_ParDefaut, u"(par défaut)")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_PasDeCorrecteur, u"Il n'y a pas de correcteur orthographique chargé")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_PasDeDictionnaires, u"Il n'y a pas de dictionnaires recensés")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_AjouterMot, u"Ajouter un mot dans le dictionnaire personnalisé")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_ModifierMot, u"Modifier le mot du dictionnaire personnalisé")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_Mot, u"Mot")
QL_RESOURCESTRING(FicheEditCustomDicts_RS_EcritureImpossible_SS,
                  u"Le dictionnaire « %s » n'a pas pu être enregistré : %s")

class TFormEditCustomDicts : public TQLSkinForm {
 public:
  // CreateAvecJeuCouleurs(owner, colour set) makes it; the creation fills it.
  TFormEditCustomDicts(QWidget* AOwner, int32_t ANumeroJeu);
  static TFormEditCustomDicts* CreateAvecJeuCouleurs(QWidget* AOwner, int32_t ANumeroJeu) {
    return CreerFiche<TFormEditCustomDicts>(AOwner, ANumeroJeu);
  }

  TQLComboBox* CBDictNames = nullptr;
  TQLListBox* LBWords = nullptr;
  TQLButton* BtnAdd = nullptr;
  TQLButton* BtnMod = nullptr;
  TQLButton* BtnDel = nullptr;
  TQLButton* BtnOK = nullptr;
  TQLButton* BtnCancel = nullptr;

  // The dictionary chosen in CBDictNames; nil when none.
  [[nodiscard]] TFileDicObj* DictionnaireCourant() const { return FDictionnaireCourant; }

  void CBDictNamesChange();
  void LBWordsClick() { UpdateButtons(); }
  void BtnAddClick();
  void BtnModClick();
  void BtnDelClick();
  // Writes each changed dictionary, its header line first; a failing write
  // is reported and leaves the window open, the dictionaries after it
  // unwritten.
  void BtnOKClick();

 private:
  void QLSkinFormCreate();
  void QLSkinFormKeyDown(int& AKey, Qt::KeyboardModifiers AShift);
  void UpdateButtons();
  // The input box: false when cancelled.
  bool Demander(const String& ACaption, const String& ADefaut, String& AReponse);
  void Informer(const String& ATexte);
  void SelectionnerSeule(int AIndex);

  TFileDicObj* FDictionnaireCourant = nullptr;
};

}  // namespace ql
