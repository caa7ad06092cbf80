/*
 * Edits the DACL of an object through a modal Qt dialog. Executer reads the rights and the
 * descriptor, Lire folds the plain entries into one record per account, and Construire builds the
 * widgets over those records. From then on the records are the truth: a click changes a mask,
 * Modifier marks the change and Afficher redraws the boxes from the masks. Appliquer rebuilds the
 * entries from the records and hands them to the object, keeping the change pending if it is
 * refused.
 */
#include "gui/dialogues/DialogueDroits.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <optional>
#include <string>
#include <vector>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dialogues/BoitesMessage.h"

namespace ql {

namespace {

QString TexteDroits(const TResourceString& ARessource) { return VersQString(ChargerChaineRessource(ARessource)); }

// One account of the DACL: its SID and the rights it is allowed and denied
// by entries of its own (without inheritance flags).
struct TCompte {
  std::string Sid;
  QString Nom;
  uint32_t Autorise = 0;
  uint32_t Refuse = 0;
};

// A SID that cannot be resolved to a name is shown as it is, so the account stays visible and
// removable.
QString NomDuSid(const std::string& ASid) {
  const std::optional<std::string> nom = platform::NomCompteSid(ASid);
  return QString::fromStdString(nom ? *nom : ASid);
}

// Two pairs of lists run in parallel and must change together: the rows of FListe match FComptes,
// and FCases matches FDroits. The dialog owns the widgets through their layouts, so the raw
// pointers hold as long as FDialogue does.
class TDialogueDroits {
 public:
  TDialogueDroits(QWidget* AParent, ISecurityInformation& AObjet) : FObjet(AObjet), FDialogue(AParent) {}

  void Executer() {
    SI_OBJECT_INFO informations;
    (void)FObjet.GetObjectInformation(informations);
    const SI_ACCESS* droits = nullptr;
    uint32_t nombre = 0;
    uint32_t parDefaut = 0;
    if (FObjet.GetAccessRights(nullptr, 0, droits, nombre, parDefaut) == 0) {
      for (uint32_t i = 0; i < nombre; ++i) {
        // Rights without the general flag get no row. Bits that belong only to them still stay in
        // an account's mask and are written back, since a click touches just the bits of its own
        // right.
        if ((droits[i].dwFlags & SI_ACCESS_GENERAL) != 0) FDroits.push_back(droits[i]);
      }
    }
    const int32_t code = FObjet.GetSecurity(DACL_SECURITY_INFORMATION, FDescripteur, false);
    // Drops whatever a failed read may have left, so Lire finds no entry; the code goes on to
    // Construire, which shows the error above an empty list.
    if (code != 0) FDescripteur = platform::TDescripteurSddl{};
    Lire();
    Construire(informations.pszObjectName, code);
    FDialogue.exec();
  }

 private:
  void Lire() {
    for (const platform::TEntreeSddl& entree : FDescripteur.Entrees) {
      // Entries with flags cannot be shown by the two boxes of a right, so they are set aside and
      // written back unchanged by Appliquer.
      if (entree.Drapeaux != 0) {
        FAutres.push_back(entree);
        continue;
      }
      // Several entries of one account merge by OR: two allowing 0x1 and 0x4 become a single mask
      // of 0x5, and will be written as one entry.
      TCompte& compte = Compte(entree.Sid);
      (entree.Refus ? compte.Refuse : compte.Autorise) |= entree.Masque;
    }
  }

  // Finds the account or adds it with empty masks, so a SID appears once. The reference points
  // into FComptes and is valid only until the next insertion or removal there.
  TCompte& Compte(const std::string& ASid) {
    for (TCompte& compte : FComptes) {
      if (compte.Sid == ASid) return compte;
    }
    FComptes.push_back({ASid, NomDuSid(ASid)});
    return FComptes.back();
  }

  void Construire(const String& ANomObjet, int32_t ACodeLecture) {
    FDialogue.setWindowTitle(VersQString(Format(DialogueDroits_RS_Titre_S, ANomObjet)));
    FDialogue.setWindowModality(Qt::ApplicationModal);
    auto* disposition = new QVBoxLayout(&FDialogue);
    if (ACodeLecture != 0) {
      auto* erreur = new QLabel(
          VersQString(FormaterErreurWindowsRes(DialogueDroits_RS_LectureImpossible_DSS, ACodeLecture, u"")));
      erreur->setObjectName("erreur");
      erreur->setWordWrap(true);
      disposition->addWidget(erreur);
    }
    disposition->addWidget(new QLabel(TexteDroits(DialogueDroits_RS_Comptes)));
    FListe = new QListWidget;
    FListe->setObjectName("comptes");
    for (const TCompte& compte : FComptes) FListe->addItem(compte.Nom);
    disposition->addWidget(FListe);
    auto* ligneBoutons = new QHBoxLayout;
    ligneBoutons->addStretch();
    auto* ajouter = new QPushButton(TexteDroits(DialogueDroits_RS_Ajouter));
    FSupprimer = new QPushButton(TexteDroits(DialogueDroits_RS_Supprimer));
    ligneBoutons->addWidget(ajouter);
    ligneBoutons->addWidget(FSupprimer);
    disposition->addLayout(ligneBoutons);
    FGroupe = new QGroupBox;
    auto* grille = new QGridLayout(FGroupe);
    grille->addWidget(new QLabel(TexteDroits(DialogueDroits_RS_Autoriser)), 0, 1);
    grille->addWidget(new QLabel(TexteDroits(DialogueDroits_RS_Refuser)), 0, 2);
    for (size_t i = 0; i < FDroits.size(); ++i) {
      const int ligne = static_cast<int>(i) + 1;
      grille->addWidget(new QLabel(VersQString(FDroits[i].pszName)), ligne, 0);
      auto* autoriser = new QCheckBox;
      auto* refuser = new QCheckBox;
      autoriser->setObjectName(QString("autoriser-%1").arg(i));
      refuser->setObjectName(QString("refuser-%1").arg(i));
      // The box alone takes the click, not the grid's cell around it.
      autoriser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      refuser->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
      grille->addWidget(autoriser, ligne, 1);
      grille->addWidget(refuser, ligne, 2);
      // The index is captured rather than a pointer; it stays right because FDroits no longer
      // changes once the dialog is built.
      QObject::connect(autoriser, &QCheckBox::toggled, [this, i](bool ACoche) { Cocher(i, false, ACoche); });
      QObject::connect(refuser, &QCheckBox::toggled, [this, i](bool ACoche) { Cocher(i, true, ACoche); });
      FCases.push_back({autoriser, refuser});
    }
    disposition->addWidget(FGroupe);
    auto* boutons = new QDialogButtonBox;
    QPushButton* ok = boutons->addButton(TexteDroits(DialogueDroits_RS_Ok), QDialogButtonBox::AcceptRole);
    QPushButton* annuler = boutons->addButton(TexteDroits(DialogueDroits_RS_Annuler), QDialogButtonBox::RejectRole);
    FAppliquer = boutons->addButton(TexteDroits(DialogueDroits_RS_Appliquer), QDialogButtonBox::ApplyRole);
    disposition->addWidget(boutons);
    QObject::connect(FListe, &QListWidget::currentRowChanged, [this](int) { Afficher(); });
    QObject::connect(ajouter, &QPushButton::clicked, [this] { Ajouter(); });
    QObject::connect(FSupprimer, &QPushButton::clicked, [this] { Supprimer(); });
    QObject::connect(FAppliquer, &QPushButton::clicked, [this] { (void)Appliquer(); });
    // OK closes the dialog only when the write succeeded; after a refusal it stays open with the
    // edits intact.
    QObject::connect(ok, &QPushButton::clicked, [this] {
      if (Appliquer()) FDialogue.accept();
    });
    QObject::connect(annuler, &QPushButton::clicked, &FDialogue, &QDialog::reject);
    // The signals are connected by now, so selecting the first row already draws it. The call to
    // Afficher below covers an empty list, where no row change is signalled.
    if (!FComptes.empty()) FListe->setCurrentRow(0);
    Afficher();
  }

  // The boxes of the selected account.
  void Afficher() {
    const int ligne = FListe->currentRow();
    // The row is -1 without a selection, and the list may briefly disagree with FComptes during a
    // removal, hence both bounds.
    const bool avecCompte = ligne >= 0 && ligne < static_cast<int>(FComptes.size());
    FGroupe->setTitle(VersQString(
        Format(DialogueDroits_RS_AutorisationsPour_S, avecCompte ? DepuisQString(FComptes[ligne].Nom) : String())));
    FGroupe->setEnabled(avecCompte);
    FSupprimer->setEnabled(avecCompte);
    FAppliquer->setEnabled(FModifie);
    for (size_t i = 0; i < FCases.size(); ++i) {
      const uint32_t masque = FDroits[i].mask;
      // Without the blockers, setChecked would emit toggled, and merely selecting another account
      // would run Cocher, alter its masks and mark the DACL as changed.
      const QSignalBlocker blocage1(FCases[i].first);
      const QSignalBlocker blocage2(FCases[i].second);
      // A box is ticked only when all bits of its right are present: a right of 0x3 stays unticked
      // for an account holding 0x1.
      FCases[i].first->setChecked(avecCompte && (FComptes[ligne].Autorise & masque) == masque);
      FCases[i].second->setChecked(avecCompte && (FComptes[ligne].Refuse & masque) == masque);
    }
  }

  void Cocher(size_t ADroit, bool ARefus, bool ACoche) {
    const int ligne = FListe->currentRow();
    if (ligne < 0 || ligne >= static_cast<int>(FComptes.size())) return;
    uint32_t& masque = ARefus ? FComptes[ligne].Refuse : FComptes[ligne].Autorise;
    // Rights may share bits. With rights 0x1 and 0x3, ticking the second ticks the first as well,
    // and unticking it clears both; the redraw through Modifier shows this. The allow and deny
    // masks are independent, so ticking one leaves the other as it was.
    masque = ACoche ? (masque | FDroits[ADroit].mask) : (masque & ~FDroits[ADroit].mask);
    Modifier();
  }

  void Ajouter() {
    QInputDialog saisie(&FDialogue);
    saisie.setWindowTitle(TexteDroits(DialogueDroits_RS_SelectionnerComptes));
    saisie.setLabelText(TexteDroits(DialogueDroits_RS_NomCompte));
    saisie.setOkButtonText(TexteDroits(DialogueDroits_RS_Ok));
    saisie.setCancelButtonText(TexteDroits(DialogueDroits_RS_Annuler));
    saisie.setWindowModality(Qt::ApplicationModal);
    if (saisie.exec() != QDialog::Accepted) return;
    const QString nom = saisie.textValue().trimmed();
    const std::optional<std::string> sid = platform::SidDeNomCompte(nom.toStdString());
    // An unknown name changes nothing; the user is told and has to press the add button again.
    if (!sid) {
      (void)MessageBoxSansBoutonsNommes(ChargerChaineRessource(DialogueDroits_RS_NomIntrouvable),
                                        Format(DialogueDroits_RS_CompteInconnu_S, DepuisQString(nom)),
                                        MB_OK | MB_ICONWARNING);
      return;
    }
    const size_t avant = FComptes.size();
    TCompte& compte = Compte(*sid);
    // Compte may have found an existing account, so a list row is added only when the vector grew;
    // otherwise rows and accounts would drift apart.
    if (FComptes.size() != avant) FListe->addItem(compte.Nom);
    // Selects the account whether it is new or was already there. Adding it does not mark a
    // change: with both masks at 0 it would produce no entry, so the first ticked box does that.
    for (size_t i = 0; i < FComptes.size(); ++i) {
      if (FComptes[i].Sid == *sid) FListe->setCurrentRow(static_cast<int>(i));
    }
    // Needed when the row was already current, since currentRowChanged is then silent.
    Afficher();
  }

  void Supprimer() {
    const int ligne = FListe->currentRow();
    if (ligne < 0 || ligne >= static_cast<int>(FComptes.size())) return;
    // The record goes before the row because takeItem can signal a row change and so run Afficher
    // in between; Modifier redraws once both agree. takeItem gives up ownership of the item, hence
    // the delete.
    FComptes.erase(FComptes.begin() + ligne);
    delete FListe->takeItem(ligne);
    Modifier();
  }

  void Modifier() {
    FModifie = true;
    Afficher();
  }

  // Hands the DACL to the object when it changed; false when refused.
  bool Appliquer() {
    // Nothing to write counts as success, so OK simply closes an unedited dialog.
    if (!FModifie) return true;
    // Works on a copy, so FDescripteur keeps the last accepted state if the object refuses.
    platform::TDescripteurSddl descripteur = FDescripteur;
    descripteur.AvecDacl = true;
    // Removing every account must give a DACL with no entries, which grants nothing, and not a
    // null one, which on Windows grants everything.
    descripteur.DaclNulle = false;
    descripteur.Entrees.clear();
    // Denials first, as the system orders them.
    for (const TCompte& compte : FComptes) {
      // An account with both masks set yields two entries, one here and one in the loop below; one
      // with both at 0 yields none.
      if (compte.Refuse != 0) descripteur.Entrees.push_back({true, 0, compte.Refuse, compte.Sid});
    }
    for (const TCompte& compte : FComptes) {
      if (compte.Autorise != 0) descripteur.Entrees.push_back({false, 0, compte.Autorise, compte.Sid});
    }
    descripteur.Entrees.insert(descripteur.Entrees.end(), FAutres.begin(), FAutres.end());
    const int32_t code = FObjet.SetSecurity(DACL_SECURITY_INFORMATION, descripteur);
    // FModifie stays true on this path, so the apply button remains enabled for another try.
    if (code != 0) {
      (void)MessageBoxSansBoutonsNommes(DepuisQString(FDialogue.windowTitle()),
                                        FormaterErreurWindowsRes(DialogueDroits_RS_EcritureImpossible_DSS, code, u""),
                                        MB_OK | MB_ICONERROR);
      return false;
    }
    FDescripteur = descripteur;
    FModifie = false;
    Afficher();
    return true;
  }

  // Held by reference: the object must outlive the dialog.
  ISecurityInformation& FObjet;
  QDialog FDialogue;
  std::vector<SI_ACCESS> FDroits;
  platform::TDescripteurSddl FDescripteur;
  std::vector<TCompte> FComptes;
  // Entries with flags, in the order read; the dialog never shows them.
  std::vector<platform::TEntreeSddl> FAutres;
  std::vector<std::pair<QCheckBox*, QCheckBox*>> FCases;
  QListWidget* FListe = nullptr;
  QGroupBox* FGroupe = nullptr;
  QPushButton* FSupprimer = nullptr;
  QPushButton* FAppliquer = nullptr;
  // Set by a tick or a removal and cleared only by an accepted write.
  bool FModifie = false;
};

}  // namespace

void EditerSecurite(QWidget* AParent, ISecurityInformation& AObjet) { TDialogueDroits(AParent, AObjet).Executer(); }

}  // namespace ql
