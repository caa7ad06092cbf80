/*
 * Connects a form to its skin data in two stages. The constructor only wires the skinnable
 * helper's callback to the form's event; AfterConstruction lets the base class finish, then looks
 * the data up by colour-set number and passes it to the helper. A flag limits that lookup to one
 * per form, even when it yields nothing.
 */
#include "gui/fiches/QLSkinForm.h"

#include "framework/objets/ObjetInterfacable.h"
#include "gui/controles/EtatComposant.h"
#include "gui/controles/I_GestionSkin.h"

namespace ql {

TQLSkinForm::TQLSkinForm(QWidget* AOwner, int32_t ANumeroJeu)
    : TQLCustomForm(AOwner), FSkinnable(Nouveau<TQLCustomSkinnable>(this)), FNumeroJeu(ANumeroJeu) {
  // The lambda reads OnPostInitSkinData when it runs, so a handler assigned after construction is
  // still called.
  FSkinnable->SetOnInitialiseSkinData([this](TQLSkinData* AQLSkinData) {
    if (OnPostInitSkinData) OnPostInitSkinData(AQLSkinData);
  });
}

TQLSkinForm::TQLSkinForm(QWidget* AOwner, const String& ACaption, int32_t ANumeroJeu)
    : TQLSkinForm(AOwner, ANumeroJeu) {
  SetCaption(ACaption);
}

TQLSkinForm::~TQLSkinForm() {
  AjouterEtatComposant(this, csDestroying);
  FSkinnable->Free();
}

void TQLSkinForm::AfterConstruction() {
  TQLCustomForm::AfterConstruction();
  if (FSkinDemandee) return;
  FSkinDemandee = true;
  if (TQLSkinData* skin = SkinDataDuJeu(FNumeroJeu); skin != nullptr) FSkinnable->SetQLSkinData(skin);
}

}  // namespace ql
