/*
 * Builds a Qt message box from system-style flags and translates the pressed button back into a
 * result id. Both public functions go through Boite, which suspends the other threads, runs
 * MontrerBoite through the main loop and resumes the threads whatever happens. MontrerBoite turns
 * the flags into a list of result ids, adds one button per id and finds the answer by comparing
 * button pointers. The ids also index the caption and button tables, as id - 1.
 */
#include "gui/dialogues/BoitesMessage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <utility>
#include <vector>

#include "framework/boucle/BouclePrincipale.h"
#include "framework/boucle/ThreadsProcessus.h"
#include "gui/base/ConversionsQt.h"

namespace ql {

namespace {

// The results of each kind of box, in the order of their buttons.
std::vector<int32_t> ResultatsBoutons(uint32_t AFlags) {
  switch (AFlags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE: return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL: return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO: return {IDYES, IDNO};
    case MB_RETRYCANCEL: return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE: return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    // MB_OK and the type values without a case of their own, 7 to 15, give a single OK button.
    default: return {IDOK};
  }
}

// Per result: the toolkit's button (its role and place in the box) and the
// system's caption.
struct TGenreBouton {
  QMessageBox::StandardButton Standard;
  QMessageBox::ButtonRole Role;
  TResourceString Legende;
};

const TGenreBouton& GenreBouton(int32_t AResultat) {
  // Ordered by result id from IDOK (1) to IDCONTINUE (11), since the lookup is AResultat - 1; an
  // id outside that range would read past the table. The last two have no standard button in Qt
  // and are marked NoButton.
  static const TGenreBouton kGenres[11] = {
      {QMessageBox::Ok, QMessageBox::AcceptRole, BoitesMessage_RS_Ok},
      {QMessageBox::Cancel, QMessageBox::RejectRole, BoitesMessage_RS_Annuler},
      {QMessageBox::Abort, QMessageBox::RejectRole, BoitesMessage_RS_Abandonner},
      {QMessageBox::Retry, QMessageBox::AcceptRole, BoitesMessage_RS_Recommencer},
      {QMessageBox::Ignore, QMessageBox::AcceptRole, BoitesMessage_RS_Ignorer},
      {QMessageBox::Yes, QMessageBox::YesRole, BoitesMessage_RS_Oui},
      {QMessageBox::No, QMessageBox::NoRole, BoitesMessage_RS_Non},
      {QMessageBox::Close, QMessageBox::RejectRole, BoitesMessage_RS_Fermer},
      {QMessageBox::Help, QMessageBox::HelpRole, BoitesMessage_RS_Aide},
      {QMessageBox::NoButton, QMessageBox::AcceptRole, BoitesMessage_RS_Reessayer},
      {QMessageBox::NoButton, QMessageBox::AcceptRole, BoitesMessage_RS_Continuer},
  };
  return kGenres[AResultat - 1];
}

QAbstractButton* AjouterBouton(QMessageBox& ABoite, int32_t AResultat, const String& ANom) {
  const TGenreBouton& genre = GenreBouton(AResultat);
  const QString legende = VersQString(ANom.empty() ? ChargerChaineRessource(genre.Legende) : ANom);
  // Without a standard button, the caption and role alone define it. Otherwise setText replaces
  // the toolkit's own wording, which could be in another language.
  if (genre.Standard == QMessageBox::NoButton) return ABoite.addButton(legende, genre.Role);
  QAbstractButton* bouton = ABoite.addButton(genre.Standard);
  bouton->setText(legende);
  return bouton;
}

QMessageBox::Icon IconeBoite(uint32_t AFlags) {
  switch (AFlags & MB_ICONMASK) {
    case MB_ICONHAND: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONEXCLAMATION: return QMessageBox::Warning;
    case MB_ICONASTERISK: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
  }
}

int32_t MontrerBoite(const String& ACaption, const String& ATexte, uint32_t AFlags, const TypeNomsBoutons* ANoms) {
  QMessageBox boite;
  boite.setWindowModality(Qt::ApplicationModal);
  boite.setWindowTitle(VersQString(ACaption));
  boite.setText(VersQString(ATexte));
  boite.setIcon(IconeBoite(AFlags));
  const std::vector<int32_t> resultats = ResultatsBoutons(AFlags);
  std::vector<std::pair<QAbstractButton*, int32_t>> boutons;
  for (int32_t resultat : resultats) {
    // An empty name makes AjouterBouton load the system's caption, so a null ANoms needs no
    // separate path.
    const String sansNom;
    boutons.emplace_back(AjouterBouton(boite, resultat, ANoms != nullptr ? ANoms->Nom[resultat - 1] : sansNom),
                         resultat);
  }
  // The position is clamped to the last button: MB_DEFBUTTON3 on a Yes/No box asks for index 2 and
  // gets 1, No. The list holds at least one button, so size() - 1 cannot wrap.
  const size_t parDefaut = (AFlags & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : (AFlags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : 0;
  if (auto* bouton = qobject_cast<QPushButton*>(boutons[std::min(parDefaut, boutons.size() - 1)].first)) {
    boite.setDefaultButton(bouton);
  }
  boite.exec();
  const QAbstractButton* clique = boite.clickedButton();
  for (const auto& [bouton, resultat] : boutons) {
    if (bouton == clique) return resultat;
  }
  // Reached when the clicked button is none of those added, as with the null pointer Qt answers
  // when the box closes without one.
  return IDCANCEL;
}

int32_t Boite(const String& ACaption, const String& ATexte, uint32_t AFlags, const TypeNomsBoutons* ANoms) {
  // Tested before any thread is suspended, so this exit has nothing to resume.
  if (QApplication::instance() == nullptr) return 0;
  const TThreadsSuspendus suspendus = SuspendreAutresThreads();
  int32_t resultat = 0;
  try {
    // The lambda writes to a local by reference, which holds because the call waits until the box
    // is closed.
    TBouclePrincipale::Synchroniser([&] { resultat = MontrerBoite(ACaption, ATexte, AFlags, ANoms); });
  } catch (...) {
    // An exception from the box must not leave the other threads frozen, so they are resumed
    // before it travels on.
    ReprendreThreads(suspendus);
    throw;
  }
  ReprendreThreads(suspendus);
  return resultat;
}

}  // namespace

int32_t MessageBoxBoutons(const String& ACaption, const String& ATexte, uint32_t AFlags,
                          const TypeNomsBoutons& ANoms) {
  return Boite(ACaption, ATexte, AFlags, &ANoms);
}

int32_t MessageBoxSansBoutonsNommes(const String& ACaption, const String& ATexte, uint32_t AFlags) {
  return Boite(ACaption, ATexte, AFlags, nullptr);
}

}  // namespace ql
