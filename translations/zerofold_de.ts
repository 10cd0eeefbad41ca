<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>Check</name>
    <message>
        <source>not a file</source>
        <translation>keine Datei</translation>
    </message>
    <message>
        <source>cannot be written</source>
        <translation>kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>another listed input file stands at its To path, and input files are never changed</source>
        <translation>an seinem Nach-Pfad steht eine andere aufgelistete Eingabedatei, und Eingabedateien werden nie verändert</translation>
    </message>
    <message>
        <source>%1 has the same To path and is written instead</source>
        <translation>%1 hat denselben Nach-Pfad und wird stattdessen geschrieben</translation>
    </message>
    <message>
        <source>a read-only file stands at its To path</source>
        <translation>an seinem Nach-Pfad steht eine schreibgeschützte Datei</translation>
    </message>
    <message>
        <source>something that is not a file stands at its To path</source>
        <translation>an seinem Nach-Pfad steht etwas, das keine Datei ist</translation>
    </message>
    <message>
        <source>the file no longer exists</source>
        <translation>die Datei existiert nicht mehr</translation>
    </message>
    <message>
        <source>it is a folder, not a file</source>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <source>it is a hidden file</source>
        <translation>es ist eine versteckte Datei</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <source>unchecked</source>
        <translation>ungeprüft</translation>
    </message>
    <message>
        <source>new</source>
        <translation>neu</translation>
    </message>
    <message>
        <source>replaces</source>
        <translation>ersetzt</translation>
    </message>
    <message>
        <source>unchanged</source>
        <translation>unverändert</translation>
    </message>
    <message>
        <source>input</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>clash</source>
        <translation>Konflikt</translation>
    </message>
    <message>
        <source>protected</source>
        <translation>geschützt</translation>
    </message>
    <message>
        <source>a file appeared at its To path after the preview, and none is replaced without asking</source>
        <translation>an seinem Nach-Pfad ist nach der Vorschau eine Datei erschienen, und keine wird ohne Rückfrage ersetzt</translation>
    </message>
    <message>
        <source>would replace an existing file</source>
        <translation>würde eine vorhandene Datei ersetzen</translation>
    </message>
    <message>
        <source>a file you may not write stands at its To path</source>
        <translation>an seinem Nach-Pfad steht eine Datei, die Sie nicht schreiben dürfen</translation>
    </message>
    <message>
        <source>the output folder cannot be written: %1</source>
        <translation>in den Ausgabeordner kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>its To name is longer than the output folder allows</source>
        <translation>sein Nach-Name ist länger, als der Ausgabeordner erlaubt</translation>
    </message>
    <message>
        <source>its folder cannot be written: %1</source>
        <translation>in seinen Ordner kann nicht geschrieben werden: %1</translation>
    </message>
    <message>
        <source>its To name is longer than its folder allows</source>
        <translation>sein Nach-Name ist länger, als sein Ordner erlaubt</translation>
    </message>
    <message>
        <source>its To path cannot be looked at: %1</source>
        <translation>sein Nach-Pfad kann nicht geprüft werden: %1</translation>
    </message>
    <message>
        <source>chain</source>
        <translation>Kette</translation>
    </message>
    <message>
        <source>exists</source>
        <translation>existiert</translation>
    </message>
    <message>
        <source>a file stands at its To path, and renaming in place never replaces one</source>
        <translation>an seinem Nach-Pfad steht eine Datei, und direktes Umbenennen ersetzt nie eine</translation>
    </message>
</context>
<context>
    <name>Controller</name>
    <message>
        <source>Add File(s) - Hold Ctrl to select multiple files</source>
        <translation>Datei(en) hinzufügen - Strg gedrückt halten, um mehrere Dateien zu wählen</translation>
    </message>
    <message>
        <source>All Files (*)</source>
        <translation>Alle Dateien (*)</translation>
    </message>
    <message>
        <source>was not added because it has bad characters in the filename.</source>
        <translation>wurde nicht hinzugefügt, weil der Dateiname ungültige Zeichen enthält.</translation>
    </message>
    <message>
        <source>Enter file extension to load:<byte value="xd"/><byte value="xd"/>(* for all files, txt for all txt files, doc for all doc files, etc.)</source>
        <translation>Dateiendung zum Laden eingeben:<byte value="xd"/><byte value="xd"/>(* für alle Dateien, txt für alle txt-Dateien, doc für alle doc-Dateien usw.)</translation>
    </message>
    <message>
        <source>Please select folder:</source>
        <translation>Bitte einen Ordner wählen:</translation>
    </message>
    <message>
        <source>file</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source> and </source>
        <translation> und </translation>
    </message>
    <message>
        <source> was not added because its name is</source>
        <translation> wurde nicht hinzugefügt; der Name ist</translation>
    </message>
    <message>
        <source> were not added because their names are</source>
        <translation> wurden nicht hinzugefügt; die Namen sind</translation>
    </message>
    <message>
        <source> not valid UTF-8 text (bytes that are not text are shown as \xNN):<byte value="xd"/></source>
        <translation> kein gültiger UTF-8-Text (Bytes, die kein Text sind, erscheinen als \xNN):<byte value="xd"/></translation>
    </message>
    <message>
        <source>File(s)</source>
        <translation>Datei(en)</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Nach</translation>
    </message>
    <message>
        <source>Progress Bar</source>
        <translation>Fortschrittsbalken</translation>
    </message>
    <message>
        <source>Files should have similar filenames such as<byte value="xd"/>New Bitmap Image1.bmp<byte value="xd"/>New Bitmap Image2.bmp<byte value="xd"/>New Bitmap Image3.bmp<byte value="xd"/>New Bitmap Image23.bmp<byte value="xd"/>New Bitmap Image111.bmp</source>
        <translation>Die Dateien sollten ähnliche Dateinamen haben, etwa<byte value="xd"/>New Bitmap Image1.bmp<byte value="xd"/>New Bitmap Image2.bmp<byte value="xd"/>New Bitmap Image3.bmp<byte value="xd"/>New Bitmap Image23.bmp<byte value="xd"/>New Bitmap Image111.bmp</translation>
    </message>
    <message>
        <source>No files previewed.</source>
        <translation>Keine Dateien in der Vorschau.</translation>
    </message>
    <message>
        <source>Folder does not exist. Please select another folder.</source>
        <translation>Der Ordner existiert nicht. Bitte einen anderen Ordner wählen.</translation>
    </message>
    <message>
        <source><byte value="xd"/><byte value="xd"/>(No folder is given.)</source>
        <translation><byte value="xd"/><byte value="xd"/>(Es ist kein Ordner angegeben.)</translation>
    </message>
    <message>
        <source>Stopped after %1 of %2 files.</source>
        <translation>Angehalten nach %1 von %2 Dateien.</translation>
    </message>
    <message>
        <source>%1 written, %2 not started.</source>
        <translation>%1 geschrieben, %2 nicht begonnen.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) in the output folder will be replaced by the renamed copies:</source>
        <translation>
            <numerusform>%n Datei im Ausgabeordner wird durch eine umbenannte Kopie ersetzt:</numerusform>
            <numerusform>%n Dateien im Ausgabeordner werden durch die umbenannten Kopien ersetzt:</numerusform>
        </translation>
    </message>
    <message>
        <source>Replace them? No writes nothing.</source>
        <translation>Ersetzen? Mit Nein wird nichts geschrieben.</translation>
    </message>
    <message>
        <source>Processing: </source>
        <translation>In Arbeit: </translation>
    </message>
    <message>
        <source>Saving the copies to disk</source>
        <translation>Die Kopien werden auf den Datenträger geschrieben</translation>
    </message>
    <message>
        <source>Saving to disk: </source>
        <translation>Wird auf den Datenträger geschrieben: </translation>
    </message>
    <message>
        <source>Done.</source>
        <translation>Fertig.</translation>
    </message>
    <message>
        <source>Files are being renamed. Stop and close? The files written so far stay; the one being copied is dropped.</source>
        <translation>Dateien werden umbenannt. Anhalten und schließen? Die bisher geschriebenen Dateien bleiben; die gerade kopierte wird verworfen.</translation>
    </message>
    <message>
        <source>Would you like this software to open the folder where these sample files are stored (so that you can view them before working with them)?</source>
        <translation>Soll das Programm den Ordner öffnen, in dem diese Beispieldateien liegen (damit Sie sie ansehen können, bevor Sie mit ihnen arbeiten)?</translation>
    </message>
    <message>
        <source>1 folder could not be read; its files were not added:<byte value="xd"/></source>
        <translation>1 Ordner konnte nicht gelesen werden; seine Dateien wurden nicht hinzugefügt:<byte value="xd"/></translation>
    </message>
    <message>
        <source>%1 folders could not be read; their files were not added:<byte value="xd"/></source>
        <translation>%1 Ordner konnten nicht gelesen werden; ihre Dateien wurden nicht hinzugefügt:<byte value="xd"/></translation>
    </message>
    <message>
        <source>The output folder %1 lies inside a folder that was added. Its files were not added, so that earlier copies never become inputs.</source>
        <translation>Der Ausgabeordner %1 liegt in einem hinzugefügten Ordner. Seine Dateien wurden nicht hinzugefügt, damit frühere Kopien nie zu Eingaben werden.</translation>
    </message>
    <message>
        <source>Rename %1 files in place? Undo Last Run puts the old names back.</source>
        <translation>%1 Dateien direkt umbenennen? „Rückgängig“ stellt die alten Namen wieder her.</translation>
    </message>
    <message>
        <source>The replaced files go to the Trash, and Undo Last Run brings them back.</source>
        <translation>Die ersetzten Dateien kommen in den Papierkorb, und „Rückgängig“ holt sie zurück.</translation>
    </message>
    <message>
        <source>The replaced files will be deleted for good: their file system has no Trash.</source>
        <translation>Die ersetzten Dateien werden endgültig gelöscht: ihr Dateisystem hat keinen Papierkorb.</translation>
    </message>
    <message>
        <source>There is no run to undo.</source>
        <translation>Es gibt keinen Lauf, der rückgängig gemacht werden kann.</translation>
    </message>
    <message numerus="yes">
        <source>Undo the last run, of %1? It renamed %n file(s); they get their old names back.</source>
        <translation>
            <numerusform>Den letzten Lauf vom %1 rückgängig machen? Er hat %n Datei umbenannt; sie bekommt ihren alten Namen zurück.</numerusform>
            <numerusform>Den letzten Lauf vom %1 rückgängig machen? Er hat %n Dateien umbenannt; sie bekommen ihre alten Namen zurück.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Undo the last run, of %1? It wrote %n file(s) into %2; they are removed, and the files it replaced come back.</source>
        <translation>
            <numerusform>Den letzten Lauf vom %1 rückgängig machen? Er hat %n Datei in %2 geschrieben; sie wird entfernt, und die ersetzten Dateien kommen zurück.</numerusform>
            <numerusform>Den letzten Lauf vom %1 rückgängig machen? Er hat %n Dateien in %2 geschrieben; sie werden entfernt, und die ersetzten Dateien kommen zurück.</numerusform>
        </translation>
    </message>
    <message>
        <source>Undoing the last run</source>
        <translation>Der letzte Lauf wird rückgängig gemacht</translation>
    </message>
    <message numerus="yes">
        <source>Undone: %n file(s).</source>
        <translation>
            <numerusform>Rückgängig gemacht: %n Datei.</numerusform>
            <numerusform>Rückgängig gemacht: %n Dateien.</numerusform>
        </translation>
    </message>
    <message>
        <source>These files were left as they are:</source>
        <translation>Diese Dateien blieben, wie sie sind:</translation>
    </message>
</context>
<context>
    <name>Copy</name>
    <message>
        <source>permission denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>the disk is full</source>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <source>file too large for the destination</source>
        <translation>die Datei ist zu groß für das Ziel</translation>
    </message>
    <message>
        <source>name too long</source>
        <translation>Name zu lang</translation>
    </message>
    <message>
        <source>a folder stands at the destination</source>
        <translation>am Ziel steht ein Ordner</translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation>Datei oder Ordner nicht gefunden</translation>
    </message>
    <message>
        <source>the folder does not exist</source>
        <translation>der Ordner existiert nicht</translation>
    </message>
    <message>
        <source>the source file no longer exists</source>
        <translation>die Quelldatei existiert nicht mehr</translation>
    </message>
    <message>
        <source>the source is not a file</source>
        <translation>die Quelle ist keine Datei</translation>
    </message>
    <message>
        <source>too many links in a row</source>
        <translation>zu viele Verknüpfungen hintereinander</translation>
    </message>
    <message>
        <source>cannot replace the file</source>
        <translation>die Datei kann nicht ersetzt werden</translation>
    </message>
    <message>
        <source>cannot write in the folder: no file name given</source>
        <translation>im Ordner kann nicht geschrieben werden: kein Dateiname angegeben</translation>
    </message>
    <message>
        <source>cannot write in the folder</source>
        <translation>im Ordner kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>cannot read the source</source>
        <translation>die Quelle kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>copy failed</source>
        <translation>Kopieren fehlgeschlagen</translation>
    </message>
    <message>
        <source>copy failed: the source ended before its size</source>
        <translation>Kopieren fehlgeschlagen: die Quelle endete vor ihrer Größe</translation>
    </message>
    <message>
        <source>copy failed: the source changed while it was copied</source>
        <translation>Kopieren fehlgeschlagen: die Quelle hat sich beim Kopieren geändert</translation>
    </message>
    <message>
        <source>something other than a file stands at the destination</source>
        <translation>am Ziel steht etwas anderes als eine Datei</translation>
    </message>
    <message>
        <source>the destination is the source file itself</source>
        <translation>das Ziel ist die Quelldatei selbst</translation>
    </message>
    <message>
        <source>the file there is read-only</source>
        <translation>die Datei dort ist schreibgeschützt</translation>
    </message>
    <message>
        <source>you may not write the file there</source>
        <translation>Sie dürfen die Datei dort nicht schreiben</translation>
    </message>
    <message>
        <source>this run wrote it for another file</source>
        <translation>dieser Lauf hat sie für eine andere Datei geschrieben</translation>
    </message>
    <message>
        <source>not saved to disk</source>
        <translation>nicht auf dem Datenträger gesichert</translation>
    </message>
    <message>
        <source>cancelled</source>
        <translation>abgebrochen</translation>
    </message>
    <message>
        <source>a file appeared at the destination after the check, and it is kept</source>
        <translation>am Ziel ist nach der Prüfung eine Datei erschienen, und sie bleibt erhalten</translation>
    </message>
    <message>
        <source>the file there could not be kept in the Trash, so it is not replaced</source>
        <translation>die Datei dort konnte nicht im Papierkorb aufbewahrt werden, also wird sie nicht ersetzt</translation>
    </message>
    <message>
        <source>the run&apos;s journal cannot be written, so nothing is done that could not be undone</source>
        <translation>das Protokoll des Laufs kann nicht geschrieben werden, also geschieht nichts, was nicht rückgängig gemacht werden könnte</translation>
    </message>
    <message>
        <source>cannot look at the file at the destination</source>
        <translation>die Datei am Ziel kann nicht angesehen werden</translation>
    </message>
    <message>
        <source>the source is being written by another program</source>
        <translation>die Quelle wird gerade von einem anderen Programm geschrieben</translation>
    </message>
</context>
<context>
    <name>DesktopEntry</name>
    <message>
        <source>Zerofold</source>
        <translation>Zerofold</translation>
    </message>
    <message>
        <source>Numbered File Renamer</source>
        <translation>Umbenenner für nummerierte Dateien</translation>
    </message>
    <message>
        <source>Zero-pad the numbers in file names so they sort in numeric order</source>
        <translation>Die Zahlen in Dateinamen mit Nullen auffüllen, damit sie numerisch sortiert werden</translation>
    </message>
    <message>
        <source>Zero-pad the numbers in file names so they sort in order</source>
        <translation>Zahlen in Dateinamen mit Nullen auffüllen, damit sie der Reihe nach sortiert werden</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>at line </source>
        <translation>in Zeile </translation>
    </message>
    <message>
        <source>Please email screenshot of this message to </source>
        <translation>Bitte senden Sie ein Bildschirmfoto dieser Meldung per E-Mail an </translation>
    </message>
</context>
<context>
    <name>Lists</name>
    <message>
        <source><byte value="xd"/>... and %1 more.</source>
        <translation><byte value="xd"/>... und %1 weitere.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Save Results To This Folder</source>
        <translation>Ergebnisse in diesem Ordner &amp;speichern</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Drag and drop files here. Double-click item to remove it. Move | line to right and out of window to reveal full names.</source>
        <translation>Dateien hierher ziehen und ablegen. Ein Doppelklick auf einen Eintrag entfernt ihn. Die Linie | nach rechts aus dem Fenster ziehen, um die ganzen Namen zu sehen.</translation>
    </message>
    <message>
        <source>Add File(s)</source>
        <translation>Datei(en) hinzufügen</translation>
    </message>
    <message>
        <source>Add All File(s) In Folder</source>
        <translation>Ganzen Ordner hinzufügen</translation>
    </message>
    <message>
        <source>Start Renaming</source>
        <translation>Umbenennen starten</translation>
    </message>
    <message>
        <source>Add Zero</source>
        <translation>Null hinzufügen</translation>
    </message>
    <message>
        <source>Remove Zero</source>
        <translation>Null entfernen</translation>
    </message>
    <message>
        <source>Load Sample/Example Files</source>
        <translation>Beispieldateien laden</translation>
    </message>
    <message>
        <source>Clear List</source>
        <translation>Liste leeren</translation>
    </message>
    <message>
        <source>Explains which file names Zerofold renames.</source>
        <translation>Erklärt, welche Dateinamen Zerofold umbenennt.</translation>
    </message>
    <message>
        <source>File list</source>
        <translation>Dateiliste</translation>
    </message>
    <message>
        <source>The files to rename. Drop files or folders here; Delete or a double-click removes the selected file.</source>
        <translation>Die umzubenennenden Dateien. Dateien oder Ordner hier ablegen; Entf oder ein Doppelklick entfernt die gewählte Datei.</translation>
    </message>
    <message>
        <source>Chooses files to add to the file list.</source>
        <translation>Wählt Dateien, die der Dateiliste hinzugefügt werden.</translation>
    </message>
    <message>
        <source>Adds every file with one extension from a folder and its sub-folders.</source>
        <translation>Fügt jede Datei mit einer bestimmten Endung aus einem Ordner und seinen Unterordnern hinzu.</translation>
    </message>
    <message>
        <source>Removes every file from the file list.</source>
        <translation>Entfernt alle Dateien aus der Dateiliste.</translation>
    </message>
    <message>
        <source>Adds the sample files to the file list.</source>
        <translation>Fügt die Beispieldateien der Dateiliste hinzu.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Each file&apos;s path (From) and the path of its renamed copy (To).</source>
        <translation>Der Pfad jeder Datei (Von) und der Pfad ihrer umbenannten Kopie (Nach).</translation>
    </message>
    <message>
        <source>Puts one more zero in front of every proposed number.</source>
        <translation>Setzt eine weitere Null vor jede vorgeschlagene Zahl.</translation>
    </message>
    <message>
        <source>Takes one zero away from every proposed number.</source>
        <translation>Nimmt jeder vorgeschlagenen Zahl eine Null weg.</translation>
    </message>
    <message>
        <source>Save Results To This Folder</source>
        <translation>Ergebnisse in diesem Ordner speichern</translation>
    </message>
    <message>
        <source>The folder that receives the renamed copies.</source>
        <translation>Der Ordner, in den die umbenannten Kopien kommen.</translation>
    </message>
    <message>
        <source>Output folder</source>
        <translation>Ausgabeordner</translation>
    </message>
    <message>
        <source>Browse for the output folder</source>
        <translation>Ausgabeordner suchen</translation>
    </message>
    <message>
        <source>Chooses the output folder in a folder picker.</source>
        <translation>Wählt den Ausgabeordner in einer Ordnerauswahl.</translation>
    </message>
    <message>
        <source>Writes a renamed copy of every previewed file into the output folder. The files themselves are not changed.</source>
        <translation>Schreibt eine umbenannte Kopie jeder Datei der Vorschau in den Ausgabeordner. Die Dateien selbst werden nicht verändert.</translation>
    </message>
    <message>
        <source>Progress</source>
        <translation>Fortschritt</translation>
    </message>
    <message>
        <source>How far the current task has come.</source>
        <translation>Wie weit die aktuelle Aufgabe gekommen ist.</translation>
    </message>
    <message>
        <source>Waiting for the preview...</source>
        <translation>Warte auf die Vorschau...</translation>
    </message>
    <message>
        <source>&amp;Trailing numbers only</source>
        <translation>Nur Zahlen am &amp;Ende</translation>
    </message>
    <message>
        <source>Trailing numbers only</source>
        <translation>Nur Zahlen am Ende</translation>
    </message>
    <message>
        <source>Finds the common width from the numbers the names end in only, not from every digit of the path and its folders.</source>
        <translation>Ermittelt die gemeinsame Breite nur aus den Zahlen am Ende der Namen, nicht aus jeder Ziffer des Pfads und seiner Ordner.</translation>
    </message>
    <message>
        <source>Rename in place</source>
        <translation>Direkt umbenennen</translation>
    </message>
    <message>
        <source>Undo Last Run</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Gives the files their new names where they stand instead of writing renamed copies; the output folder is not used.</source>
        <translation>Gibt den Dateien ihre neuen Namen dort, wo sie liegen, statt umbenannte Kopien zu schreiben; der Ausgabeordner wird nicht benutzt.</translation>
    </message>
    <message>
        <source>Reverses the last run: removes the copies it wrote, brings back the files it replaced, or gives renamed files their old names. Ctrl+Z.</source>
        <translation>Macht den letzten Lauf rückgängig: entfernt die geschriebenen Kopien, holt die ersetzten Dateien zurück oder gibt umbenannten Dateien ihre alten Namen. Strg+Z.</translation>
    </message>
</context>
<context>
    <name>Paths</name>
    <message>
        <source>The desktop folder could not be found.</source>
        <translation>Der Schreibtischordner wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Neither the desktop, the pictures nor the home folder could be found.</source>
        <translation>Weder der Schreibtisch- noch der Bilder- noch der persönliche Ordner wurde gefunden.</translation>
    </message>
</context>
<context>
    <name>PreviewModel</name>
    <message>
        <source>From: %1
To: %2</source>
        <translation>Von: %1
Nach: %2</translation>
    </message>
    <message>
        <source>Replaces the file that stands at To.</source>
        <translation>Ersetzt die Datei, die unter Nach steht.</translation>
    </message>
    <message>
        <source>To is this file itself: it is left as it is.</source>
        <translation>Nach ist diese Datei selbst: sie bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>Not written: %1.</source>
        <translation>Nicht geschrieben: %1.</translation>
    </message>
    <message>
        <source>To is the name of another file that is renamed first.</source>
        <translation>Nach ist der Name einer anderen Datei, die zuerst umbenannt wird.</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>Application Error</source>
        <translation>Anwendungsfehler</translation>
    </message>
</context>
<context>
    <name>Run</name>
    <message>
        <source>These files were not written:<byte value="xd"/></source>
        <translation>Diese Dateien wurden nicht geschrieben:<byte value="xd"/></translation>
    </message>
</context>
<context>
    <name>Samples</name>
    <message>
        <source>The stored sample list is damaged.</source>
        <translation>Die gespeicherte Beispielliste ist beschädigt.</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>cannot be read (%1), so Zerofold starts with its defaults</source>
        <translation>kann nicht gelesen werden (%1), daher startet Zerofold mit seinen Voreinstellungen</translation>
    </message>
    <message>
        <source>is damaged: the parts that cannot be read are left out, and the next setting stored rewrites the file without them</source>
        <translation>ist beschädigt: die unlesbaren Teile werden ausgelassen, und die nächste gespeicherte Einstellung schreibt die Datei ohne sie neu</translation>
    </message>
    <message>
        <source>no file can be made in %1</source>
        <translation>in %1 kann keine Datei angelegt werden</translation>
    </message>
    <message>
        <source>cannot be written (%1), so nothing you change will be remembered</source>
        <translation>kann nicht geschrieben werden (%1), daher wird nichts behalten, was Sie ändern</translation>
    </message>
    <message>
        <source>The settings file %1 %2.</source>
        <translation>Die Einstellungsdatei %1 %2.</translation>
    </message>
    <message>
        <source>; it </source>
        <translation>; sie </translation>
    </message>
</context>
<context>
    <name>Undo</name>
    <message>
        <source>the copy was changed after the run, so it is kept</source>
        <translation>die Kopie wurde nach dem Lauf geändert, also bleibt sie</translation>
    </message>
    <message>
        <source>another file stands where the copy was, so it is kept</source>
        <translation>wo die Kopie war, steht eine andere Datei, also bleibt sie</translation>
    </message>
    <message>
        <source>the copy is no longer there</source>
        <translation>die Kopie ist nicht mehr da</translation>
    </message>
    <message>
        <source>the file it replaced is no longer in the Trash, so the copy is kept</source>
        <translation>die ersetzte Datei ist nicht mehr im Papierkorb, also bleibt die Kopie</translation>
    </message>
    <message>
        <source>the file it replaced was deleted for good, so the copy is kept</source>
        <translation>die ersetzte Datei wurde endgültig gelöscht, also bleibt die Kopie</translation>
    </message>
    <message>
        <source>the renamed file is no longer at its new name</source>
        <translation>die umbenannte Datei steht nicht mehr unter ihrem neuen Namen</translation>
    </message>
    <message>
        <source>another file stands at its old name, so it keeps the new one</source>
        <translation>unter ihrem alten Namen steht eine andere Datei, also behält sie den neuen</translation>
    </message>
    <message>
        <source>it cannot be undone: %1</source>
        <translation>das kann nicht rückgängig gemacht werden: %1</translation>
    </message>
    <message>
        <source>There is no run to undo.</source>
        <translation>Es gibt keinen Lauf, der rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>There is no run %1 to undo.</source>
        <translation>Es gibt keinen Lauf %1, der rückgängig gemacht werden kann.</translation>
    </message>
    <message>
        <source>Run %1 was undone already.</source>
        <translation>Lauf %1 wurde schon rückgängig gemacht.</translation>
    </message>
    <message>
        <source>The journal of run %1 cannot be written: %2</source>
        <translation>Das Protokoll von Lauf %1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
</TS>
