<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>ChainAdmPanel1Widget</name>
    <message>
        <source>Path properites</source>
        <translation>Eigenschaften</translation>
    </message>
    <message>
        <source>Path generator</source>
        <translation>Bahnen erzeugen</translation>
    </message>
</context>
<context>
    <name>ChainAdmWidget</name>
    <message>
        <source>Path Tree</source>
        <translation>Pfadbaum</translation>
    </message>
    <message>
        <source>Tool path list</source>
        <translation>Werkzeugbahnen</translation>
    </message>
    <message>
        <source>Tool properites</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>Load file</source>
        <translation>Datei laden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Import DXF</source>
        <translation>DXF importieren</translation>
    </message>
    <message>
        <source>Save changes?</source>
        <translation>Änderungen speichern?</translation>
    </message>
    <message>
        <source>The document has been modified. Do you want to save your changes?</source>
        <translation>Das Projekt wurde geändert. Sollen die Änderungen gespeichert werden?</translation>
    </message>
    <message>
        <source>Open DXF File</source>
        <translation>DXF-Datei öffnen</translation>
    </message>
    <message>
        <source>DXF (*.dxf)</source>
        <translation>DXF (*.dxf)</translation>
    </message>
    <message>
        <source>Save VNT File</source>
        <translation>VNT-Datei speichern</translation>
    </message>
    <message>
        <source>VNT (*.vnt)</source>
        <translation>VNT (*.vnt)</translation>
    </message>
    <message>
        <source>Open VNT File</source>
        <translation>VNT-Datei öffnen</translation>
    </message>
    <message>
        <source>Deprecated file version</source>
        <translation>Veraltete Dateiversion</translation>
    </message>
    <message>
        <source>This file is from an outdated version of the program. There is no tool definition - all tool paths defined in the file will be assigned to the current &quot;default&quot; tool. During import of working paths glitches can occur. Import anyway?</source>
        <translation>Diese Datei stammt aus einer alten Version des Programms und enthält keine Werkzeuge - alle Werkzeugbahnen der Datei bekommen das aktuelle Werkzeug &quot;Standard&quot;. Beim Einlesen der Bearbeitungsbahnen können Fehler entstehen. Trotzdem laden?</translation>
    </message>
    <message>
        <source>Entities left out</source>
        <translation>Ausgelassene Elemente</translation>
    </message>
    <message>
        <source>Entities left out: %1</source>
        <translation>Ausgelassene Elemente: %1</translation>
    </message>
    <message>
        <source>other reasons: %1</source>
        <translation>andere Gründe: %1</translation>
    </message>
    <message>
        <source>On the console:</source>
        <translation>Auf der Konsole:</translation>
    </message>
    <message>
        <source>... and %1 more lines</source>
        <translation>... und %1 weitere Zeilen</translation>
    </message>
    <message>
        <source>No project</source>
        <translation>Kein Projekt</translation>
    </message>
    <message>
        <source>This file holds no project: it has no parts, tools or tool-path lists that could be read.</source>
        <translation>Diese Datei enthält kein Projekt: Sie hat keine Teile, Werkzeuge oder Werkzeugbahnlisten, die gelesen werden könnten.</translation>
    </message>
    <message>
        <source>Instances left out</source>
        <translation>Ausgelassene Blockeinfügungen</translation>
    </message>
    <message>
        <source>These block instances would make their parts place more than the view and the G-code can go through in good time, and are left out:</source>
        <translation>Diese Blockeinfügungen würden ihre Teile mehr platzieren lassen, als die Ansicht und der G-Code in angemessener Zeit durchgehen können, und werden ausgelassen:</translation>
    </message>
</context>
<context>
    <name>ChainDataDisp</name>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Swap direction</source>
        <translation>Richtung umkehren</translation>
    </message>
    <message>
        <source>Center on ZERO</source>
        <translation>Auf Nullpunkt zentrieren</translation>
    </message>
    <message>
        <source>Center on point</source>
        <translation>Auf Punkt zentrieren</translation>
    </message>
    <message>
        <source>Create local copy</source>
        <translation>Lokale Kopie erstellen</translation>
    </message>
</context>
<context>
    <name>DxfReaderAppWidget</name>
    <message>
        <source>Graphic</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>G code</source>
        <translation>G-Code</translation>
    </message>
</context>
<context>
    <name>GCodeWidget</name>
    <message>
        <source>Plain</source>
        <translation>Plain</translation>
    </message>
    <message>
        <source>MACH3</source>
        <translation>MACH3</translation>
    </message>
    <message>
        <source>EMC2</source>
        <translation>EMC2</translation>
    </message>
    <message>
        <source>Show line numbers</source>
        <translation>Satznummern anzeigen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Code type</source>
        <translation>Steuerungsformat</translation>
    </message>
    <message>
        <source>First variable nr.</source>
        <translation>Erste Variablen-Nr.</translation>
    </message>
    <message>
        <source>First macro nr.</source>
        <translation>Erste Unterprogramm-Nr.</translation>
    </message>
    <message>
        <source>First line nr.</source>
        <translation>Erste Satznummer</translation>
    </message>
    <message>
        <source>Model not initialised</source>
        <translation>Modell nicht initialisiert</translation>
    </message>
    <message>
        <source>No Toolpaths defined</source>
        <translation>Keine Werkzeugbahnen vorhanden</translation>
    </message>
    <message>
        <source>Save G-Code</source>
        <translation>G-Code speichern</translation>
    </message>
</context>
<context>
    <name>GraphicDisplayControl</name>
    <message>
        <source>Show All</source>
        <translation>Alles zeigen</translation>
    </message>
    <message>
        <source>Show selected</source>
        <translation>Auswahl zeigen</translation>
    </message>
    <message>
        <source>X</source>
        <translation>X</translation>
    </message>
    <message>
        <source>Y</source>
        <translation>Y</translation>
    </message>
    <message>
        <source>Z</source>
        <translation>Z</translation>
    </message>
    <message>
        <source>Grid size: unknown</source>
        <translation>Rastergröße: unbekannt</translation>
    </message>
    <message>
        <source>Grid size: %1</source>
        <translation>Rastergröße: %1</translation>
    </message>
</context>
<context>
    <name>GuardedApplication</name>
    <message>
        <source>An unknown error stopped the program.</source>
        <translation>Ein unbekannter Fehler hat das Programm angehalten.</translation>
    </message>
</context>
<context>
    <name>OGLWidget</name>
    <message>
        <source>There is not enough memory to draw the view; it stays empty.</source>
        <translation>Es ist nicht genug Speicher vorhanden, um die Ansicht zu zeichnen; sie bleibt leer.</translation>
    </message>
</context>
<context>
    <name>PathDataModel</name>
    <message>
        <source>Paths</source>
        <translation>Pfade</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Wert</translation>
    </message>
    <message>
        <source>SOURCE</source>
        <translation>GEOMETRIE</translation>
    </message>
    <message>
        <source>pocket</source>
        <translation>Tasche</translation>
    </message>
    <message>
        <source>outline</source>
        <translation>Kontur</translation>
    </message>
</context>
<context>
    <name>PathGeneratorParamWidget</name>
    <message>
        <source>TOOLPATH</source>
        <translation>WERKZEUGBAHN</translation>
    </message>
    <message>
        <source>Pocketing mode</source>
        <translation>Tasche ausräumen</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erzeugen</translation>
    </message>
    <message>
        <source>Accept</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Verwerfen</translation>
    </message>
    <message>
        <source>name prefix</source>
        <translation>Namensanfang</translation>
    </message>
    <message>
        <source>offset</source>
        <translation>Versatz</translation>
    </message>
    <message>
        <source>end depth</source>
        <translation>Endtiefe</translation>
    </message>
    <message>
        <source>safe depth</source>
        <translation>Eilgangtiefe</translation>
    </message>
    <message>
        <source>Tool</source>
        <translation>Werkzeug</translation>
    </message>
    <message>
        <source>Tool feed percent</source>
        <translation>Vorschub in %</translation>
    </message>
    <message>
        <source>pocketing offset</source>
        <translation>Seitliche Zustellung (Tasche)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>There is no tool to generate tool paths with.</source>
        <translation>Es gibt kein Werkzeug, mit dem Werkzeugbahnen erzeugt werden können.</translation>
    </message>
    <message numerus="yes">
        <source>No tool path exists at offset %1 for %n contour(s): %2</source>
        <translation>
            <numerusform>Beim Versatz %1 ergibt %n Kontur keine Werkzeugbahn: %2</numerusform>
            <numerusform>Beim Versatz %1 ergeben %n Konturen keine Werkzeugbahn: %2</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing was generated: the selection holds no contour to generate from.</source>
        <translation>Nichts wurde erzeugt: Die Auswahl enthält keine Kontur, aus der erzeugt werden kann.</translation>
    </message>
    <message numerus="yes">
        <source>Its block instances place the contours of the block part(s) %1. Generate there: a tool path made in a block part is cut at every copy.</source>
        <translation>
            <numerusform>Ihre Blockinstanzen setzen die Konturen des Blockteils %1. Dort erzeugen: Eine in einem Blockteil erzeugte Werkzeugbahn wird an jeder Kopie geschnitten.</numerusform>
            <numerusform>Ihre Blockinstanzen setzen die Konturen der Blockteile %1. Dort erzeugen: Eine in einem Blockteil erzeugte Werkzeugbahn wird an jeder Kopie geschnitten.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The pocket stopped before its area was cleared, at %n contour(s): no further ring could be made although area is left. Accept keeps the rings made so far.</source>
        <translation>
            <numerusform>Die Tasche endete, bevor ihre Fläche ausgeräumt war, an %n Kontur: Es konnte kein weiterer Ring erzeugt werden, obwohl Fläche übrig ist. Übernehmen behält die bisher erzeugten Ringe.</numerusform>
            <numerusform>Die Tasche endete, bevor ihre Fläche ausgeräumt war, an %n Konturen: Es konnte kein weiterer Ring erzeugt werden, obwohl Fläche übrig ist. Übernehmen behält die bisher erzeugten Ringe.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: ring %2 at pocketing offset %3</source>
        <translation>%1: Ring %2 bei seitlicher Zustellung %3</translation>
    </message>
</context>
<context>
    <name>QDialog</name>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Waypoint</source>
        <translation>Wegpunkt</translation>
    </message>
    <message>
        <source>Point</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Linie</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Kreis</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>Bogen</translation>
    </message>
    <message>
        <source>Chain</source>
        <translation>Kette</translation>
    </message>
    <message>
        <source>Collection</source>
        <translation>Sammlung</translation>
    </message>
    <message>
        <source>LINE</source>
        <translation>LINIE</translation>
    </message>
    <message>
        <source>ARC</source>
        <translation>BOGEN</translation>
    </message>
    <message>
        <source>POINT</source>
        <translation>PUNKT</translation>
    </message>
    <message>
        <source>WAYPOINT</source>
        <translation>WEGPUNKT</translation>
    </message>
    <message>
        <source>CHAIN</source>
        <translation>KETTE</translation>
    </message>
    <message>
        <source>COLLECTION</source>
        <translation>SAMMLUNG</translation>
    </message>
    <message>
        <source>INSERT</source>
        <translation>INSTANZ</translation>
    </message>
    <message>
        <source>UNKNOWN</source>
        <translation>UNBEKANNT</translation>
    </message>
    <message>
        <source>SUB%1%2</source>
        <translation>UNTER%1%2</translation>
    </message>
    <message>
        <source>Bounding Box</source>
        <translation>Begrenzungsrahmen</translation>
    </message>
    <message>
        <source>Object type</source>
        <translation>Objekttyp</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Pfad</translation>
    </message>
    <message>
        <source>Collection of paths</source>
        <translation>Pfadsammlung</translation>
    </message>
    <message>
        <source>Instance of </source>
        <translation>Instanz von </translation>
    </message>
    <message>
        <source>Tool name</source>
        <translation>Werkzeugname</translation>
    </message>
    <message>
        <source>Tool nr. %1</source>
        <translation>Werkzeug Nr. %1</translation>
    </message>
    <message>
        <source>End depth</source>
        <translation>Endtiefe</translation>
    </message>
    <message>
        <source>Safe depth</source>
        <translation>Eilgangtiefe</translation>
    </message>
    <message>
        <source>Feed override</source>
        <translation>Vorschubkorrektur</translation>
    </message>
    <message>
        <source>Path length</source>
        <translation>Bahnlänge</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>fitter %1</source>
        <translation>Eckbogen %1</translation>
    </message>
    <message>
        <source>default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Tool %1</source>
        <translation>Werkzeug %1</translation>
    </message>
    <message>
        <source>Cannot open %1 file - use default values</source>
        <translation>Die Datei %1 lässt sich nicht öffnen - es gelten die Standardwerte</translation>
    </message>
    <message>
        <source>Syntax error in cfg file - %1</source>
        <translation>Syntaxfehler in der Vorlagendatei - %1</translation>
    </message>
    <message>
        <source>syntax error in config file - block begin before previous block end</source>
        <translation>Syntaxfehler in der Vorlagendatei - Blockanfang vor dem Ende des vorigen Blocks</translation>
    </message>
    <message>
        <source>syntax error in config file - block end witout block begin</source>
        <translation>Syntaxfehler in der Vorlagendatei - Blockende ohne Blockanfang</translation>
    </message>
    <message>
        <source>Unknown ijk_mode %1 in cfg file - use default value</source>
        <translation>Unbekannter ijk_mode %1 in der Vorlagendatei - es gilt der Standardwert</translation>
    </message>
    <message>
        <source>syntax error in config file - block without block end - %1</source>
        <translation>Syntaxfehler in der Vorlagendatei - Block ohne Blockende - %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>There is not enough memory for this command. The document is as it was.</source>
        <translation>Für diesen Befehl reicht der Speicher nicht. Das Dokument ist unverändert.</translation>
    </message>
    <message>
        <source>No header and tool-change lines for %1 in %2 - use the built-in ones</source>
        <translation>Keine Kopf- und Werkzeugwechselzeilen für %1 in %2 - die eingebauten werden verwendet</translation>
    </message>
    <message>
        <source>No header lines for %1 in %2 - use the built-in ones</source>
        <translation>Keine Kopfzeilen für %1 in %2 - die eingebauten werden verwendet</translation>
    </message>
    <message>
        <source>No tool-change lines for %1 in %2 - use the built-in ones</source>
        <translation>Keine Werkzeugwechselzeilen für %1 in %2 - die eingebauten werden verwendet</translation>
    </message>
</context>
<context>
    <name>ToolConfigWidget</name>
    <message>
        <source>Create new Tool</source>
        <translation>Neues Werkzeug anlegen</translation>
    </message>
    <message>
        <source>- Tool specific -</source>
        <translation>- Je Werkzeug -</translation>
    </message>
    <message>
        <source>Tool Name</source>
        <translation>Werkzeugname</translation>
    </message>
    <message>
        <source>max single cut depth</source>
        <translation>Max. Zustellung je Durchgang</translation>
    </message>
    <message>
        <source>feed rate</source>
        <translation>Vorschub</translation>
    </message>
    <message>
        <source>plunge ramp length (per depth unit)</source>
        <translation>Länge der Eintauchrampe (je Tiefeneinheit)</translation>
    </message>
    <message>
        <source>Spindle speed</source>
        <translation>Spindeldrehzahl</translation>
    </message>
    <message>
        <source>display color</source>
        <translation>Anzeigefarbe</translation>
    </message>
    <message>
        <source>- Common values -</source>
        <translation>- Für alle Werkzeuge -</translation>
    </message>
    <message>
        <source>fast move (G00) height</source>
        <translation>Sicherheitshöhe (G00)</translation>
    </message>
    <message>
        <source>Tool change location</source>
        <translation>Werkzeugwechselposition</translation>
    </message>
</context>
<context>
    <name>ToolPathListWidget</name>
    <message>
        <source>Move UP</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move DOWN</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Enable all</source>
        <translation>Alle einschalten</translation>
    </message>
    <message>
        <source>Disable all</source>
        <translation>Alle ausschalten</translation>
    </message>
    <message>
        <source>missing tool path</source>
        <translation>fehlende Werkzeugbahn</translation>
    </message>
    <message>
        <source> via %1</source>
        <translation> über %1</translation>
    </message>
</context>
<context>
    <name>TypedField</name>
    <message>
        <source>no number is typed</source>
        <translation>keine Zahl eingegeben</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no number</source>
        <translation>„%1“ ist keine Zahl</translation>
    </message>
    <message>
        <source>%1 lies outside %2 to %3</source>
        <translation>%1 liegt außerhalb von %2 bis %3</translation>
    </message>
</context>
<context>
    <name>TypedFields</name>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Typed value not taken</source>
        <translation>Eingabe nicht übernommen</translation>
    </message>
    <message>
        <source>The text typed into these fields cannot be taken:
%1
Correct it, or press Escape in the field to show its value again.</source>
        <translation>Der in diese Felder eingegebene Text kann nicht übernommen werden:
%1
Korrigieren Sie ihn, oder drücken Sie Escape im Feld, um seinen Wert wieder anzuzeigen.</translation>
    </message>
</context>
</TS>
