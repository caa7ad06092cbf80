// The wait window: a small borderless skinned form with a picture, a title,
// an optional secondary text, a progress bar or an endless gauge, "Veuillez
// patienter." and an optional Interrompre button. While it shows, the
// application's other windows are disabled (it stays enabled itself); it
// cannot be closed while visible. Made hidden, shown with Afficher, hidden
// with Masquer. Main thread only.
#pragma once

#include <QPointer>
#include <cstdint>
#include <memory>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/GUID.h"
#include "framework/systeme/QLPatience.h"
#include "gui/boucle/DesactivateurFenetres.h"
#include "gui/boucle/I_RequeteFenetreDesactivable.h"
#include "gui/fiches/QLSkinForm.h"
#include "gui/patience/I_FabriqueMerePatience.h"
#include "gui/patience/I_Progressable.h"

class QLabel;

namespace ql {

class ITaskbarNotifications;
class TQLButton;
class TQLGaugeInfinie;
class TQLLabel;
class TQLPngImage;
class TQLProgressBar;
class TQLSkinPanel;

QL_RESOURCESTRING(QLMerePatience_RS_VeuillezPatienter, u"Veuillez patienter.")
QL_RESOURCESTRING(QLMerePatience_RS_TraitementEnCours, u"Traitement en cours...")
QL_RESOURCESTRING(QLMerePatience_RS_Interrompre, u"&Interrompre")

// The colour of the progress bar.
inline constexpr TColor kCouleurBarrePatience = CouleurRgb(0x33, 0xFF, 0x33);

class TQLMerePatience : public TQLSkinForm, public IProgressable, public IRequeteFenetreDesactivable {
 public:
  // ADesactivateur nil: the window makes its own and disables the other
  // windows each time it shows. AFabrique may be nil; ACaption nil: the
  // title "Traitement en cours...". Made through CreerFiche.
  TQLMerePatience(QWidget* AOwner, IPtr<IDesactivateurFenetres> ADesactivateur, IFabriqueMerePatience* AFabrique,
                  const TGUID& AIdentifiant, const String* ACaption, TQLPatienceOptions AOptions);
  ~TQLMerePatience() override;

  // IProgressable.
  void Initialiser(int32_t AMax) override;
  void Progresser(int32_t APas, int32_t AAjoutMax) override;
  void SetTitre(const String& ATitre) override;
  [[nodiscard]] int32_t GetValeur() override { return FValeur; }
  void SetValeur(int32_t AValeur) override;
  void SetOccupe(bool AOccupe) override;

  // The deactivator leaves the wait window enabled.
  bool EstExclueDeLaDesactivation() override { return true; }

  void SetTexteTitre(const String& ATitre);
  void SetTexteInfo(const String& ATexte);
  void SetValeurMin(int32_t AValeur);
  void SetValeurMax(int32_t AValeur);
  // Counting down: less by APas, not below 0; else more by APas; kept within
  // the bounds either way.
  void Incrementer(int32_t APas);
  void SetOptions(TQLPatienceOptions AOptions);
  // Clears the interruption, shows the window in front, lays it out and
  // refreshes it.
  void Afficher();
  void Masquer();
  // Processes the application's messages while not interrupted (a click on
  // Interrompre may be waiting), then answers whether it was.
  [[nodiscard]] bool EstInterrompu();
  void NettoyerInterruption() { FInterrompu = false; }

  int32_t ValeurMin() const { return FValeurMin; }
  int32_t ValeurMax() const { return FValeurMax; }
  TQLPatienceOptions Options() const { return FOptions; }
  const TGUID& Identifiant() const { return FIdentifiant; }

  // What a user sees.
  QLabel* Image() const { return FImage; }
  TQLSkinPanel* PanelCtrls() const { return FPanelCtrls; }
  TQLLabel* LabelTitre() const { return FLabelTitre; }
  TQLLabel* LabelTexteSecondaire() const { return FLabelTexteSecondaire; }
  // The PNG resource "Patienter" the picture shows.
  const TQLPngImage& ImagePatienter() const { return *FImagePatienter; }
  TQLGaugeInfinie* JaugeInfinie() const { return FJaugeInfinie; }
  TQLProgressBar* ProgressBar() const { return FProgressBar; }
  TQLLabel* LabelPatientez() const { return FLabelPatientez; }
  TQLButton* BoutonInterrompre() const { return FBoutonInterrompre; }

  [[nodiscard]] bool CloseQuery() override;
  bool EstModale() const override { return false; }

 protected:
  void DoCreate() override;
  // Centred on the screen's active form, whatever the owner.
  void PositionnerAvantAffichage() override;
  void Paint(TCanvas& ACanvas) override;
  void setVisible(bool AVisible) override;

 private:
  void Disposer();
  void Rafraichir();
  void MettreAJour();
  void Redessiner();

  ITaskbarNotifications* FBarre = nullptr;
  IPtr<IDesactivateurFenetres> FDesactivateur;
  bool FDesactivationPropre = false;
  IFabriqueMerePatience* FFabrique;
  TGUID FIdentifiant;
  String FTitre;
  TQLPatienceOptions FOptions;
  bool FInterrompu = false;
  int32_t FValeurMin = 0;
  int32_t FValeurMax = 100;
  int32_t FValeur = 0;

  QLabel* FImage;
  std::unique_ptr<TQLPngImage> FImagePatienter;
  TQLSkinPanel* FPanelCtrls;
  TQLLabel* FLabelTitre;
  TQLLabel* FLabelTexteSecondaire;
  TQLGaugeInfinie* FJaugeInfinie;
  TQLProgressBar* FProgressBar;
  TQLLabel* FLabelPatientez;
  TQLButton* FBoutonInterrompre;
};

}  // namespace ql
