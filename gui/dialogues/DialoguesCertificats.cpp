/*
 * Lets the user import certificates from a file, view one, or pick one from a store. The import
 * goes through a file choice, a size check and then one of three readings: a PKCS#12 container by
 * its suffix, PEM blocks, or the whole file as a single certificate. The certificates are
 * collected first and added to the store afterwards, so an unreadable file leaves the store
 * untouched. The viewer and the picker share the helpers that turn dates and usage bits into text.
 * Each dialog is application-modal and lives on the stack of its function.
 */
#include "gui/dialogues/DialoguesCertificats.h"

#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "framework/base/Base64.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/ImplMagasinCertificats.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "gui/base/ConversionsQt.h"
#include "gui/dialogues/BoitesMessage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/chiffrement/MagasinCertificats.h"
#include "platform/chiffrement/OperationsCertificat.h"

namespace ql {

namespace {

// At most this many certificates are read from one file.
constexpr size_t kNombreMaxCertificatsFichier = 256;
// Milliseconds from 1601-01-01 to 1970-01-01.
constexpr int64_t kEcart1601Ms = 11644473600000;

QString TexteCert(const TResourceString& ARessource) { return VersQString(ChargerChaineRessource(ARessource)); }

void Informer(const String& ATitre, const String& AMessage, uint32_t AIcone) {
  (void)MessageBoxSansBoutonsNommes(ATitre, AMessage, MB_OK | AIcone);
}

QString DateEnTexte(int64_t AMs1601) {
  // The certificate's milliseconds count from 1601 in UTC while Qt counts from 1970, so the gap is
  // subtracted first: an input of 11644473600000 becomes 0, midnight UTC on the first day of 1970.
  // The text is then in local time, which can fall on another day.
  return QDateTime::fromMSecsSinceEpoch(AMs1601 - kEcart1601Ms, QTimeZone::utc())
      .toLocalTime()
      .toString("dd/MM/yyyy HH:mm:ss");
}

QString UsagesCleEnTexte(uint32_t AUsages) {
  struct TUsage {
    uint32_t Bits;
    TResourceString Nom;
  };
  // The names come out in the order of this table, whatever the order of the bits. A bit without a
  // row here is not shown.
  static const TUsage kUsages[] = {
      {kUsageCleSignatureNumerique, DialoguesCertificats_RS_SignatureNumerique},
      {kUsageCleNonRepudiation, DialoguesCertificats_RS_NonRepudiation},
      {kUsageCleChiffrementCles, DialoguesCertificats_RS_ChiffrementCles},
      {kUsageCleChiffrementDonnees, DialoguesCertificats_RS_ChiffrementDonnees},
      {kUsageCleAccordCles, DialoguesCertificats_RS_AccordCles},
      {kUsageCleSignatureCertificats, DialoguesCertificats_RS_SignatureCertificats},
      {kUsageCleSignatureListesRevocation, DialoguesCertificats_RS_SignatureListes},
      {kUsageCleChiffrementSeul, DialoguesCertificats_RS_ChiffrementSeul},
  };
  QStringList noms;
  for (const TUsage& usage : kUsages) {
    if ((AUsages & usage.Bits) != 0) noms << TexteCert(usage.Nom);
  }
  // A certificate without any listed usage shows an explicit "none" rather than a blank field.
  return noms.isEmpty() ? TexteCert(DialoguesCertificats_RS_Aucun) : noms.join(", ");
}

// Reports only the three extended usages tested here; a certificate with none of them reads as
// "none".
QString UsagesEtendusEnTexte(uint32_t AUsages) {
  QStringList noms;
  if ((AUsages & kUsageEtenduAuthentificationServeur) != 0) noms << TexteCert(DialoguesCertificats_RS_AuthentificationServeur);
  if ((AUsages & kUsageEtenduAuthentificationClient) != 0) noms << TexteCert(DialoguesCertificats_RS_AuthentificationClient);
  if ((AUsages & kUsageEtenduConnexionCarteAPuce) != 0) noms << TexteCert(DialoguesCertificats_RS_CarteAPuce);
  return noms.isEmpty() ? TexteCert(DialoguesCertificats_RS_Aucun) : noms.join(", ");
}

// The certificates of a PEM text's CERTIFICATE blocks; false at the first
// block that is not one.
bool LirePem(const QByteArray& AOctets, std::vector<IPtr<ICertificat>>& ACertificats) {
  static const QByteArray kDebut = "-----BEGIN CERTIFICATE-----";
  static const QByteArray kFin = "-----END CERTIFICATE-----";
  qsizetype position = 0;
  // Text outside the blocks is skipped, and each search starts after the previous end marker. With
  // no block at all the loop never runs and the result is false, which makes the caller try the
  // bytes as a single certificate.
  while ((position = AOctets.indexOf(kDebut, position)) >= 0) {
    const qsizetype debut = position + kDebut.size();
    const qsizetype fin = AOctets.indexOf(kFin, debut);
    // Fails on a block without an end marker, and on a begin marker found once 256 certificates
    // are held: exactly 256 pass, a 257th block fails the whole text. The certificates already
    // read stay in ACertificats, so the caller has to clear it.
    if (fin < 0 || ACertificats.size() >= kNombreMaxCertificatsFichier) return false;
    std::vector<uint8_t> der;
    // Takes what lies strictly between the two markers, line breaks included.
    if (!TryBase64EnOctets(Utf8VersString(std::string_view(AOctets.constData() + debut, fin - debut)), der)) {
      return false;
    }
    ACertificats.push_back(CertificatDepuisOctets(der));
    position = fin + kFin.size();
  }
  return !ACertificats.empty();
}

bool EstConteneurPkcs12(const QString& AChemin) {
  // Decided by the name alone, in any letter case: "A.PFX" counts as a container, while a
  // container under another suffix is read as PEM or a plain certificate.
  const QString suffixe = QFileInfo(AChemin).suffix().toLower();
  return suffixe == "p12" || suffixe == "pfx";
}

QString DemanderFichier(QWidget* AParent, const String& ATitre) {
  QFileDialog dialogue(AParent, VersQString(ATitre));
  // Qt's own dialog is forced so that the captions set below apply; a native one may keep the
  // system's.
  dialogue.setOption(QFileDialog::DontUseNativeDialog);
  dialogue.setFileMode(QFileDialog::ExistingFile);
  dialogue.setAcceptMode(QFileDialog::AcceptOpen);
  dialogue.setNameFilter(TexteCert(DialoguesCertificats_RS_FiltreFichiers));
  dialogue.setLabelText(QFileDialog::Accept, TexteCert(DialoguesCertificats_RS_Ouvrir));
  dialogue.setLabelText(QFileDialog::Reject, TexteCert(DialoguesCertificats_RS_Annuler));
  dialogue.setLabelText(QFileDialog::FileName, TexteCert(DialoguesCertificats_RS_NomFichier));
  dialogue.setLabelText(QFileDialog::FileType, TexteCert(DialoguesCertificats_RS_TypeFichier));
  dialogue.setLabelText(QFileDialog::LookIn, TexteCert(DialoguesCertificats_RS_RegarderDans));
  dialogue.setWindowModality(Qt::ApplicationModal);
  // An empty path stands for a cancelled choice, which the caller takes as the end of the import.
  if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return {};
  return dialogue.selectedFiles().first();
}

// The password of the container ANom; false when cancelled.
bool DemanderMotDePasse(QWidget* AParent, const QString& ANom, TypeMotDePasseOffusque& AMotDePasse) {
  QInputDialog dialogue(AParent);
  dialogue.setWindowTitle(TexteCert(DialoguesCertificats_RS_MotDePasse));
  dialogue.setLabelText(VersQString(Format(DialoguesCertificats_RS_MotDePasseDe_S, DepuisQString(ANom))));
  dialogue.setTextEchoMode(QLineEdit::Password);
  dialogue.setOkButtonText(TexteCert(DialoguesCertificats_RS_Ok));
  dialogue.setCancelButtonText(TexteCert(DialoguesCertificats_RS_Annuler));
  dialogue.setWindowModality(Qt::ApplicationModal);
  const bool accepte = dialogue.exec() == QDialog::Accepted;
  QString clair = dialogue.textValue();
  dialogue.setTextValue(QString());
  // AMotDePasse changes only on acceptance, so a cancelled prompt leaves the earlier value. An
  // empty password is accepted, as some containers have one.
  if (accepte) AMotDePasse.SetValeur(DepuisQString(clair));
  clair.fill(u'\0');
  return accepte;
}

// Whether APassword opens the container: false only for a wrong password;
// another failure raises.
bool MotDePasseOuvre(const QByteArray& AOctets, const TypeMotDePasseOffusque& AMotDePasse) {
  // A password never set is tried as an empty one.
  String clair = AMotDePasse.EstDefinie() ? AMotDePasse.GetValeur() : String();
  std::string motDePasse = StringVersUtf8(clair);
  std::fill(clair.begin(), clair.end(), u'\0');
  try {
    (void)platform::ImporterPkcs12(AOctets.constData(), static_cast<size_t>(AOctets.size()), std::move(motDePasse));
  } catch (const platform::ErreurPlateforme& e) {
    // This code alone means "ask again". Anything else, such as a damaged container, is rethrown,
    // because another password would not help and the caller's loop would keep prompting.
    if (e.Code() == platform::ERROR_INVALID_PASSWORD) return false;
    throw;
  }
  return true;
}

// The label has no parent yet; the form layout it is added to gives it one, and with it an owner.
// Its text can be selected so that a fingerprint or a name can be copied.
QLabel* Valeur(const QString& ATexte) {
  auto* etiquette = new QLabel(ATexte);
  etiquette->setTextInteractionFlags(Qt::TextSelectableByMouse);
  etiquette->setWordWrap(true);
  return etiquette;
}

}  // namespace

String EmpreinteEnTexte(const std::vector<uint8_t>& AEmpreinte) {
  QStringList paires;
  // Two digits per byte with a leading zero: the bytes 10 and 255 give "0A:FF". An empty
  // fingerprint gives an empty text.
  for (uint8_t octet : AEmpreinte) paires << QString("%1").arg(octet, 2, 16, QChar(u'0')).toUpper();
  return DepuisQString(paires.join(":"));
}

// Answers the number of certificates added: 0 when the user cancels or the file cannot be used,
// and fewer than the file holds when the store refuses one. Errors are reported here under ATitre,
// so the caller has only the count to look at.
int32_t ImporterCertificatsAvecAssistant(QWidget* AParent, const String& ATitre,
                                         const IPtr<IMagasinCertificats>& AMagasin, bool AMachineLocale) {
  const QString chemin = DemanderFichier(AParent, ATitre);
  if (chemin.isEmpty()) return 0;
  const String nom = DepuisQString(QFileInfo(chemin).fileName());
  QFile fichier(chemin);
  // A first test on the reported size avoids opening a file that is plainly too large.
  if (QFileInfo(chemin).size() > platform::kTailleMaxFichierCertificat) {
    Informer(ATitre, Format(DialoguesCertificats_RS_FichierTropGrand_SD, nom, platform::kTailleMaxFichierCertificat),
             MB_ICONERROR);
    return 0;
  }
  if (!fichier.open(QIODevice::ReadOnly)) {
    Informer(ATitre, Format(DialoguesCertificats_RS_FichierIllisible_S, nom), MB_ICONERROR);
    return 0;
  }
  // Asks for one byte more than the limit: receiving it proves the file is larger than its
  // reported size said, for instance because it grew after the first test. A file exactly at the
  // limit passes.
  QByteArray octets = fichier.read(platform::kTailleMaxFichierCertificat + 1);
  if (octets.size() > platform::kTailleMaxFichierCertificat) {
    Informer(ATitre, Format(DialoguesCertificats_RS_FichierTropGrand_SD, nom, platform::kTailleMaxFichierCertificat),
             MB_ICONERROR);
    return 0;
  }
  // Every certificate is read before the first is added.
  std::vector<IPtr<ICertificat>> certificats;
  try {
    if (EstConteneurPkcs12(chemin)) {
      TypeMotDePasseOffusque motDePasse;
      // Prompts until the password opens the container or the user cancels. The trial import is
      // discarded; the real one follows, with the password now known to fit.
      for (;;) {
        if (!DemanderMotDePasse(AParent, QFileInfo(chemin).fileName(), motDePasse)) return 0;
        if (MotDePasseOuvre(octets, motDePasse)) break;
        Informer(ATitre, ChargerChaineRessource(DialoguesCertificats_RS_MotDePasseIncorrect), MB_ICONERROR);
      }
      const std::vector<uint8_t> conteneur(octets.begin(), octets.end());
      const IPtr<IMagasinCertificats> importe =
          ImporterMagasinPfx(conteneur, motDePasse, AMachineLocale ? oscOrdinateur : oscUtilisateur, false);
      motDePasse = TypeMotDePasseOffusque();
      certificats = importe->Certificats();
    } else if (!LirePem(octets, certificats)) {
      certificats.clear();
      certificats.push_back(CertificatDepuisOctets(std::vector<uint8_t>(octets.begin(), octets.end())));
    }
  } catch (const Exception& e) {
    Informer(ATitre, Format(DialoguesCertificats_RS_AucunCertificat_SS, nom, e.Message()), MB_ICONERROR);
    return 0;
  } catch (const platform::ErreurPlateforme& e) {
    Informer(ATitre, Format(DialoguesCertificats_RS_AucunCertificat_SS, nom, Utf8VersString(e.what())), MB_ICONERROR);
    return 0;
  }
  octets.fill('\0');
  int32_t ajoutes = 0;
  for (const IPtr<ICertificat>& certificat : certificats) {
    // Each addition stands alone and is not undone: if the third of three is refused, its message
    // is shown, the first two stay in the store and 2 is returned.
    try {
      (void)AMagasin->Ajouter(certificat);
    } catch (const Exception& e) {
      Informer(ATitre, e.Message(), MB_ICONERROR);
      return ajoutes;
    }
    ++ajoutes;
  }
  Informer(ATitre, Format(DialoguesCertificats_RS_ImportReussi_D, ajoutes), MB_ICONINFORMATION);
  return ajoutes;
}

// Read-only view: the fields are filled once before the dialog runs, and its result is ignored
// since closing is the only choice. Names use the full X.500 form here, where the picker shows the
// short one.
void AfficherCertificat(const IPtr<ICertificat>& ACertificat, QWidget* AParent) {
  QDialog dialogue(AParent);
  dialogue.setWindowTitle(TexteCert(DialoguesCertificats_RS_Certificat));
  dialogue.setWindowModality(Qt::ApplicationModal);
  auto* disposition = new QVBoxLayout(&dialogue);
  auto* champs = new QFormLayout;
  disposition->addLayout(champs);
  champs->addRow(TexteCert(DialoguesCertificats_RS_DelivreA), Valeur(VersQString(ACertificat->NomSujet(CERT_X500_NAME_STR))));
  champs->addRow(TexteCert(DialoguesCertificats_RS_DelivrePar),
                 Valeur(VersQString(ACertificat->NomEmetteur(CERT_X500_NAME_STR))));
  champs->addRow(TexteCert(DialoguesCertificats_RS_ValideDu), Valeur(DateEnTexte(ACertificat->DebutValidite())));
  champs->addRow(TexteCert(DialoguesCertificats_RS_ValideAu), Valeur(DateEnTexte(ACertificat->FinValidite())));
  champs->addRow(TexteCert(DialoguesCertificats_RS_EmpreinteSha1),
                 Valeur(VersQString(EmpreinteEnTexte(ACertificat->Empreinte(kAlgorithmeEmpreinteSHA1)))));
  // Two fingerprints are shown because other tools may quote either one.
  champs->addRow(TexteCert(DialoguesCertificats_RS_EmpreinteSha256),
                 Valeur(VersQString(EmpreinteEnTexte(ACertificat->Empreinte(kAlgorithmeEmpreinteSHA256)))));
  champs->addRow(TexteCert(DialoguesCertificats_RS_UsagesCle), Valeur(UsagesCleEnTexte(ACertificat->UsagesCle())));
  champs->addRow(TexteCert(DialoguesCertificats_RS_UsagesEtendus),
                 Valeur(UsagesEtendusEnTexte(ACertificat->UsagesEtendus())));
  champs->addRow(TexteCert(DialoguesCertificats_RS_ClePrivee),
                 Valeur(TexteCert(ACertificat->PossedeClePrivee() ? DialoguesCertificats_RS_AvecClePrivee
                                                              : DialoguesCertificats_RS_SansClePrivee)));
  auto* boutons = new QDialogButtonBox;
  QPushButton* fermer = boutons->addButton(TexteCert(DialoguesCertificats_RS_Fermer), QDialogButtonBox::RejectRole);
  QObject::connect(fermer, &QPushButton::clicked, &dialogue, &QDialog::reject);
  disposition->addWidget(boutons);
  dialogue.exec();
}

// Shows the store's certificates in a table and answers the chosen one, or null when the user
// cancels or closes the dialog.
IPtr<ICertificat> ChoisirCertificatDansMagasin(const IPtr<IMagasinCertificats>& AMagasin, QWidget* AParent) {
  // A local list taken once: the indices stored in the rows refer to it, so they stay valid while
  // the dialog is open even if the store changes.
  const std::vector<IPtr<ICertificat>> certificats = AMagasin->Certificats();
  QDialog dialogue(AParent);
  dialogue.setWindowTitle(TexteCert(DialoguesCertificats_RS_ChoisirCertificat));
  dialogue.setWindowModality(Qt::ApplicationModal);
  auto* disposition = new QVBoxLayout(&dialogue);
  auto* liste = new QTreeWidget;
  liste->setObjectName("certificats");
  liste->setRootIsDecorated(false);
  liste->setHeaderLabels({TexteCert(DialoguesCertificats_RS_ColonneDelivreA), TexteCert(DialoguesCertificats_RS_ColonneDelivrePar),
                          TexteCert(DialoguesCertificats_RS_DateExpiration), TexteCert(DialoguesCertificats_RS_NomConvivial),
                          TexteCert(DialoguesCertificats_RS_ColonneRoles)});
  for (size_t i = 0; i < certificats.size(); ++i) {
    const IPtr<ICertificat>& certificat = certificats[i];
    // Built with the tree as parent, the item is appended to it and owned by it.
    auto* ligne = new QTreeWidgetItem(liste);
    ligne->setText(0, VersQString(certificat->NomSujet(CERT_SIMPLE_NAME_STR)));
    ligne->setText(1, VersQString(certificat->NomEmetteur(CERT_SIMPLE_NAME_STR)));
    // Keeps the first ten characters, the dd/MM/yyyy part, and drops the time.
    ligne->setText(2, DateEnTexte(certificat->FinValidite()).left(10));
    ligne->setText(3, VersQString(certificat->NomConvivial()));
    ligne->setText(4, UsagesEtendusEnTexte(certificat->UsagesEtendus()));
    // The row carries its index in the list above, so the choice does not depend on the displayed
    // text, which two certificates may share.
    ligne->setData(0, Qt::UserRole, static_cast<qulonglong>(i));
  }
  disposition->addWidget(liste);
  auto* boutons = new QDialogButtonBox;
  QPushButton* ok = boutons->addButton(TexteCert(DialoguesCertificats_RS_Ok), QDialogButtonBox::AcceptRole);
  QPushButton* annuler = boutons->addButton(TexteCert(DialoguesCertificats_RS_Annuler), QDialogButtonBox::RejectRole);
  ok->setEnabled(false);
  // OK once a line is selected (the current line alone, which focus gives,
  // picks nothing).
  QObject::connect(liste, &QTreeWidget::itemSelectionChanged,
                   [ok, liste] { ok->setEnabled(!liste->selectedItems().isEmpty()); });
  // A double click accepts directly, without going through the OK button and its enabled state.
  QObject::connect(liste, &QTreeWidget::itemDoubleClicked, &dialogue, &QDialog::accept);
  QObject::connect(ok, &QPushButton::clicked, &dialogue, &QDialog::accept);
  QObject::connect(annuler, &QPushButton::clicked, &dialogue, &QDialog::reject);
  disposition->addWidget(boutons);
  dialogue.resize(640, 300);
  // The selection is tested again because accept can be reached by other ways than OK, and first()
  // on an empty list is not allowed.
  if (dialogue.exec() != QDialog::Accepted || liste->selectedItems().isEmpty()) return nullptr;
  return certificats[liste->selectedItems().first()->data(0, Qt::UserRole).toULongLong()];
}

}  // namespace ql
