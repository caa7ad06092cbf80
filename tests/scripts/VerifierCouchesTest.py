#!/usr/bin/env python3
"""scripts/verifier-couches.py on a small copy of the sources: the copy as it
stands passes, and each fault planted in it fails the check, which names the
file, the line and the include.

Usage: VerifierCouchesTest.py <source root>
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

RACINE = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
SCRIPT = RACINE / "scripts" / "verifier-couches.py"
# A few real sources of several libraries and theme folders.
COPIES = [
    "platform/base/ErreurPlateforme.h",
    "platform/reseau/SocketTcp.cpp",
    "framework/base/Chaine.h",
    "data/tables/XiObj.h",
    "data/bases/BaseXi.h",
    "comm/tcp/TramesOrdresTcp.h",
    "controller/journaux/JournalException.cpp",
]


class VerifierCouches(unittest.TestCase):
    def setUp(self):
        self.dossier = tempfile.TemporaryDirectory()
        self.racine = pathlib.Path(self.dossier.name)
        for relatif in COPIES:
            (self.racine / relatif).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(RACINE / relatif, self.racine / relatif)

    def tearDown(self):
        self.dossier.cleanup()

    def verifier(self):
        fini = subprocess.run([sys.executable, str(SCRIPT), str(self.racine)],
                              capture_output=True, text=True, timeout=60)
        return fini.returncode, fini.stdout + fini.stderr

    def planter(self, relatif, ligne):
        """Appends the line to the copied file; answers "file:line: line"."""
        fichier = self.racine / relatif
        texte = fichier.read_text(encoding="utf-8")
        if not texte.endswith("\n"):
            texte += "\n"
        numero = texte.count("\n") + 1
        fichier.write_text(texte + ligne + "\n", encoding="utf-8")
        return f"{relatif}:{numero}: {ligne}"

    def test_copy_as_it_stands_passes(self):
        code, sortie = self.verifier()
        self.assertEqual(code, 0, sortie)
        self.assertIn("data layers, lowest first:\n  0: tables\n  1: bases", sortie)

    def test_each_planted_fault_fails_naming_its_include(self):
        cas = [
            ("upward include", "platform/base/ErreurPlateforme.h",
             '#include "framework/base/Chaine.h"', "platform includes framework, a library above it"),
            ("upward include between middle libraries", "data/tables/XiObj.h",
             '#include "comm/tcp/TramesOrdresTcp.h"', "data includes comm, a library above it"),
            ("include of the tests", "comm/tcp/TramesOrdresTcp.h",
             '#include "tests/commun/MessageLeve.h"', "comm includes tests/"),
            ("system header outside platform", "comm/tcp/TramesOrdresTcp.h",
             "#include <sys/socket.h>", "outside library's header outside platform/"),
            ("outside library outside platform", "controller/journaux/JournalException.cpp",
             "#include <openssl/evp.h>", "outside library's header outside platform/"),
            ("outside header between quotes", "framework/base/Chaine.h",
             '#include "zlib.h"', "outside library's header outside platform/"),
            ("Qt outside gui and console", "framework/base/Chaine.h",
             "#include <QString>", "outside library's header outside platform/"),
            ("theme folders including each other", "data/tables/XiObj.h",
             '#include "data/bases/BaseXi.h"', "data/ folders include each other: bases -> tables -> bases"),
            ("result without nodiscard", "data/bases/BaseXi.h",
             "virtual IPtr<IResultat> Controler(int32_t AOption) = 0;",
             "a function returning a result without [[nodiscard]]"),
            ("derived result without nodiscard", "data/tables/XiObj.h",
             "IPtr<IResultatOperationTableau> CreerResultatPartiel(uint32_t APosition);",
             "a function returning a result without [[nodiscard]]"),
        ]
        for nom, relatif, ligne, message in cas:
            with self.subTest(nom):
                self.tearDown()  # a fresh copy for each case
                self.setUp()
                temoin = self.planter(relatif, ligne)
                code, sortie = self.verifier()
                self.assertEqual(code, 1, sortie)
                self.assertIn(temoin, sortie)
                self.assertIn(message, sortie)

    def test_platform_and_standard_headers_pass(self):
        self.planter("platform/reseau/SocketTcp.cpp", "#include <sys/socket.h>")
        self.planter("comm/tcp/TramesOrdresTcp.h", "#include <cstdint>")
        self.planter("framework/base/Chaine.h", "#include <emmintrin.h>")
        code, sortie = self.verifier()
        self.assertEqual(code, 0, sortie)

    def test_results_marked_nodiscard_and_result_variables_pass(self):
        self.planter("data/bases/BaseXi.h", "  [[nodiscard]] virtual IPtr<IResultat> Controler(int32_t AOption) = 0;")
        self.planter("data/bases/BaseXi.h", "  [[nodiscard]]\n  IPtr<IResultat> Corriger(const TCustomXi& ASource,")
        self.planter("data/tables/XiObj.h", "    IPtr<IResultat> erreur(nullptr);")
        self.planter("controller/journaux/JournalException.cpp", "IPtr<IResultat> TJournal::Lire() { return nullptr; }")
        code, sortie = self.verifier()
        self.assertEqual(code, 0, sortie)

    def test_a_folder_passing_forty_files_fails(self):
        dossier = self.racine / "tests" / "controller" / "journaux"
        dossier.mkdir(parents=True)
        for numero in range(40):
            (dossier / f"Essai{numero}Test.cpp").touch()
        code, sortie = self.verifier()
        self.assertEqual(code, 0, sortie)
        (dossier / "Essai40.h").touch()
        code, sortie = self.verifier()
        self.assertEqual(code, 1, sortie)
        self.assertIn("tests/controller/journaux/: 41 sources and headers of its own, more than 40", sortie)


if __name__ == "__main__":
    unittest.main()
