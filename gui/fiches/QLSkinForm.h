// The form every window of the console derives from: the base form made
// skinnable. Once made (CreerFiche: the constructor, then DoCreate and its
// OnCreate), it asks the skin service (IGestionSkin) for the skin data of its
// colour-set number and hands it to itself and, by propagation, to every
// skinnable control it holds; then OnPostInitSkinData fires with the skin
// data as its sender. Without the service the form stays without skin data
// and the event never fires. Main thread only.
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "gui/controles/QLSkinnable.h"
#include "gui/fiches/QLForm.h"

namespace ql {

// The console's main skin data, and the second one the skin service keeps.
inline constexpr int32_t kJeuCouleursPrincipal = 1;
inline constexpr int32_t kJeuCouleursSecondaire = 0;

class TQLSkinForm : public TQLCustomForm, public TPorteurSkinnable {
 public:
  // CreateAvecJeuCouleurs(owner, number); Create(owner) takes colour set 1.
  explicit TQLSkinForm(QWidget* AOwner = nullptr, int32_t ANumeroJeu = kJeuCouleursPrincipal);
  // CreateNewAvecJeuCouleurs: the same with a caption.
  TQLSkinForm(QWidget* AOwner, const String& ACaption, int32_t ANumeroJeu);
  ~TQLSkinForm() override;

  static TQLSkinForm* CreateAvecJeuCouleurs(QWidget* AOwner, int32_t ANumeroJeu) {
    return CreerFiche<TQLSkinForm>(AOwner, ANumeroJeu);
  }
  static TQLSkinForm* CreateNewAvecJeuCouleurs(QWidget* AOwner, const String& ACaption, int32_t ANumeroJeu) {
    return CreerFiche<TQLSkinForm>(AOwner, ACaption, ANumeroJeu);
  }

  // DoCreate, then the skin data of the form's colour set.
  void AfterConstruction() override;

  ISkinnable& Skinnable() override { return *FSkinnable; }
  TQLCustomSkinnable& QLSkinInformations() { return *FSkinnable; }
  int32_t NumeroJeuCouleurs() const { return FNumeroJeu; }

  // Fired with the skin data each time some (not nil) reaches the form,
  // after it reached every skinnable control below.
  TEventInitSkinData OnPostInitSkinData;

 private:
  TQLCustomSkinnable* FSkinnable;
  int32_t FNumeroJeu;
  bool FSkinDemandee = false;
};

}  // namespace ql
