<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="it_IT">
<context>
    <name>OvQFXAAWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Fast Approximate Anti Aliasing</source>
        <translation>Antialiasing approssimato veloce</translation>
    </message>
    <message>
        <source>SPAN_MAX</source>
        <translation>SPAN_MAX</translation>
    </message>
    <message>
        <source>REDUCE_MUL</source>
        <translation>REDUCE_MUL</translation>
    </message>
    <message>
        <source>SUBPIX_SHIFT</source>
        <translation>SUBPIX_SHIFT</translation>
    </message>
</context>
<context>
    <name>OvQFakeHDREditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Dynamic Tone Mapping</source>
        <translation>Mappatura dei toni dinamica</translation>
    </message>
    <message>
        <source>Gamma</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Power</source>
        <translation>Potenza</translation>
    </message>
    <message>
        <source>Stabilization Speed</source>
        <translation>Velocità di stabilizzazione</translation>
    </message>
</context>
<context>
    <name>OvQGlowEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Bagliore</translation>
    </message>
    <message>
        <source>Intensity Thresholds</source>
        <translation>Soglie di intensità</translation>
    </message>
    <message>
        <source>Min Intensity:</source>
        <translation>Intensità min.:</translation>
    </message>
    <message>
        <source>Max Intensity:</source>
        <translation>Intensità max.:</translation>
    </message>
    <message>
        <source>Separate R, G and B</source>
        <translation>R, G e B separati</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Weak (blur10)</source>
        <translation>Debole (sfocatura 10)</translation>
    </message>
    <message>
        <source>Medium (size/2, blur10)</source>
        <translation>Media (dimensione/2, sfocatura 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur20)</source>
        <translation>Forte (dimensione/2, sfocatura 20)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (dimensione/4, sfocatura 20)</translation>
    </message>
    <message>
        <source>Compositing</source>
        <translation>Composizione</translation>
    </message>
    <message>
        <source>Addition Factor:</source>
        <translation>Fattore di addizione:</translation>
    </message>
</context>
<context>
    <name>OvQGraphicsEffectEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>FXAA</source>
        <translation>FXAA</translation>
    </message>
    <message>
        <source>Soft Particles</source>
        <translation>Particelle morbide</translation>
    </message>
    <message>
        <source>Tone Mapping</source>
        <translation>Mappatura dei toni</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Sintomi</translation>
    </message>
    <message>
        <source>Glow</source>
        <translation>Bagliore</translation>
    </message>
</context>
<context>
    <name>OvQParticleEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Particle</source>
        <translation>Particelle</translation>
    </message>
    <message>
        <source>Shadowed</source>
        <translation>Ombreggiate</translation>
    </message>
    <message>
        <source>Soft Particle</source>
        <translation>Particelle morbide</translation>
    </message>
    <message>
        <source>Frame size</source>
        <translation>Dimensione immagine</translation>
    </message>
    <message>
        <source>Softness</source>
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Opacity Factor</source>
        <translation>Fattore di opacità</translation>
    </message>
</context>
<context>
    <name>OvQSymptomEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Symptoms</source>
        <translation>Sintomi</translation>
    </message>
    <message>
        <source>Attenuate Color</source>
        <translation>Attenua il colore</translation>
    </message>
    <message>
        <source>Attenuate Contrast</source>
        <translation>Attenua il contrasto</translation>
    </message>
    <message>
        <source>Target Luminance for Contrast</source>
        <translation>Luminanza obiettivo del contrasto</translation>
    </message>
    <message>
        <source>Constant:</source>
        <translation>Costante:</translation>
    </message>
    <message>
        <source>Computed From Scene</source>
        <translation>Calcolata dalla scena</translation>
    </message>
    <message>
        <source>Separate Gaussian Blur</source>
        <translation>Sfocatura gaussiana separabile</translation>
    </message>
    <message>
        <source>Medium (blur10)</source>
        <translation>Media (sfocatura 10)</translation>
    </message>
    <message>
        <source>Strong (size/2, blur10)</source>
        <translation>Forte (dimensione/2, sfocatura 10)</translation>
    </message>
    <message>
        <source>Huge (size/4, blur20)</source>
        <translation>Enorme (dimensione/4, sfocatura 20)</translation>
    </message>
</context>
<context>
    <name>GraphicsDevice</name>
    <message>
        <source>Graphics Device Editor</source>
        <translation>Editor del dispositivo grafico</translation>
    </message>
    <message>
        <source>WARNING!! Some fields have differents values and can&apos;t be displayed</source>
        <translation>ATTENZIONE!! Alcuni campi hanno valori diversi e non possono essere visualizzati</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Dispositivo grafico</translation>
    </message>
    <message>
        <source>Global Parameters</source>
        <translation>Parametri globali</translation>
    </message>
    <message>
        <source>Initial Video Memory</source>
        <translation>Memoria video iniziale</translation>
    </message>
    <message>
        <source>Line Anti-aliasing</source>
        <translation>Antialiasing delle linee</translation>
    </message>
    <message>
        <source>Default Value(s)</source>
        <translation>Valore/i predefinito/i</translation>
    </message>
    <message>
        <source>Polygon Mode</source>
        <translation>Modalità dei poligoni</translation>
    </message>
    <message>
        <source>Default Polygon Mode</source>
        <translation>Modalità dei poligoni predefinita</translation>
    </message>
    <message>
        <source>Point Size</source>
        <translation>Dimensione dei punti</translation>
    </message>
    <message>
        <source>Shader Quality</source>
        <translation>Qualità degli shader</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>Fissa</translation>
    </message>
    <message>
        <source>Low</source>
        <translation>Bassa</translation>
    </message>
    <message>
        <source>High</source>
        <translation>Alta</translation>
    </message>
    <message>
        <source>Full Screen Anti Aliasing</source>
        <translation>Antialiasing a schermo intero</translation>
    </message>
    <message>
        <source>Vertical Sync</source>
        <translation>Sincronizzazione verticale</translation>
    </message>
</context>
<context>
    <name>GraphicsDeviceBoardEditor</name>
    <message>
        <source>Graphics Device Board</source>
        <translation>Scheda grafica</translation>
    </message>
    <message>
        <source>Graphics Device Board Name</source>
        <translation>Nome della scheda grafica</translation>
    </message>
    <message>
        <source>Capabilities</source>
        <translation>Capacità</translation>
    </message>
    <message>
        <source>Nb Clip Planes :</source>
        <translation>N. di piani di taglio :</translation>
    </message>
    <message>
        <source>Nb Light Units :</source>
        <translation>N. di unità di luce :</translation>
    </message>
    <message>
        <source>Nb Texture Units :</source>
        <translation>N. di unità di texture :</translation>
    </message>
    <message>
        <source>Maximum Texture Width :</source>
        <translation>Larghezza massima delle texture :</translation>
    </message>
    <message>
        <source>Maximum Texture Height :</source>
        <translation>Altezza massima delle texture :</translation>
    </message>
    <message>
        <source>Maximum Texture Depth :</source>
        <translation>Profondità massima delle texture :</translation>
    </message>
    <message>
        <source>Maximum Anisotropy Degree :</source>
        <translation>Grado massimo di anisotropia :</translation>
    </message>
    <message>
        <source>Vertex Program Profile :</source>
        <translation>Profilo dei programmi di vertici :</translation>
    </message>
    <message>
        <source>Fragment Program Profile :</source>
        <translation>Profilo dei programmi di frammenti :</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Invalid</source>
        <translation>Non valido</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture</source>
        <translation>Texture non potenza di due</translation>
    </message>
    <message>
        <source>Non-Power-Of-Two Texture [Limited]</source>
        <translation>Texture non potenza di due [limitata]</translation>
    </message>
    <message>
        <source>Depth Texture</source>
        <translation>Texture di profondità</translation>
    </message>
    <message>
        <source>Texture Mirror Once</source>
        <translation>Texture a specchio singolo</translation>
    </message>
    <message>
        <source>S3TC Compression</source>
        <translation>Compressione S3TC</translation>
    </message>
    <message>
        <source>Vertex buffer object</source>
        <translation>Oggetto buffer di vertici</translation>
    </message>
    <message>
        <source>Point Sprite</source>
        <translation>Sprite di punti</translation>
    </message>
    <message>
        <source>Frame buffer object supported</source>
        <translation>Oggetto frame buffer supportato</translation>
    </message>
</context>
<context>
    <name>QGraphicsPipeEditor</name>
    <message>
        <source>Graphics Pipe (Scene View)</source>
        <translation>Pipeline grafica (vista della scena)</translation>
    </message>
    <message>
        <source>Graphics Device</source>
        <translation>Dispositivo grafico</translation>
    </message>
    <message>
        <source>Framerate</source>
        <translation>Frequenza dei fotogrammi</translation>
    </message>
    <message>
        <source>F/s</source>
        <translation>fot/s</translation>
    </message>
    <message>
        <source>Number Triangles</source>
        <translation>Numero di triangoli</translation>
    </message>
    <message>
        <source>Tri</source>
        <translation>Tri</translation>
    </message>
    <message>
        <source>Triangle Flow</source>
        <translation>Flusso di triangoli</translation>
    </message>
    <message>
        <source>kTri/s</source>
        <translation>kTri/s</translation>
    </message>
    <message>
        <source>Texture Bound</source>
        <translation>Texture associata</translation>
    </message>
    <message>
        <source>ko</source>
        <translation>KB</translation>
    </message>
    <message>
        <source>Texture Bound Flow</source>
        <translation>Flusso di texture associata</translation>
    </message>
    <message>
        <source>Mo/s</source>
        <translation>MB/s</translation>
    </message>
    <message>
        <source>Total Texture Used</source>
        <translation>Texture usata in totale</translation>
    </message>
    <message>
        <source>Primitive Bound</source>
        <translation>Primitive associate</translation>
    </message>
    <message>
        <source>Primitive Bound Flow</source>
        <translation>Flusso di primitive associate</translation>
    </message>
    <message>
        <source>Total Primitive Used</source>
        <translation>Primitive usate in totale</translation>
    </message>
    <message>
        <source>Painter</source>
        <translation>Pittore</translation>
    </message>
    <message>
        <source>Number Commands</source>
        <translation>Numero di comandi</translation>
    </message>
    <message>
        <source>Com</source>
        <translation>Com</translation>
    </message>
    <message>
        <source>Command Flow</source>
        <translation>Flusso di comandi</translation>
    </message>
    <message>
        <source>Com/s</source>
        <translation>Com/s</translation>
    </message>
    <message>
        <source>Display Unit</source>
        <translation>Unità visualizzata</translation>
    </message>
    <message>
        <source>Default Unit</source>
        <translation>Unità predefinita</translation>
    </message>
    <message>
        <source>Default Translucent Unit</source>
        <translation>Unità traslucida predefinita</translation>
    </message>
    <message>
        <source>Default Opaque Unit</source>
        <translation>Unità opaca predefinita</translation>
    </message>
    <message>
        <source>Update All Graphics Pipe</source>
        <translation>Aggiorna tutte le pipeline grafiche</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Limitatore</translation>
    </message>
    <message>
        <source>FrontToBack sorted</source>
        <translation>Ordinato dal davanti al retro</translation>
    </message>
    <message>
        <source>Number of commands</source>
        <translation>Numero di comandi</translation>
    </message>
    <message>
        <source>Number of triangles</source>
        <translation>Numero di triangoli</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>All</source>
        <translation>Tutti</translation>
    </message>
</context>
<context>
    <name>PerfCounterEditor</name>
    <message>
        <source>Performances Counters Editor</source>
        <translation>Editor dei contatori delle prestazioni</translation>
    </message>
    <message>
        <source>START</source>
        <translation>AVVIA</translation>
    </message>
    <message>
        <source>STOP</source>
        <translation>FERMA</translation>
    </message>
    <message>
        <source>remet à zéro les valeurs</source>
        <translation>azzera i valori</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Azzera</translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation>Ctrl+R</translation>
    </message>
    <message>
        <source>Refresh Fréquency (ms)</source>
        <translation>Frequenza di aggiornamento (ms)</translation>
    </message>
    <message>
        <source>Show:</source>
        <translation>Mostra:</translation>
    </message>
    <message>
        <source>local %</source>
        <translation>% locale</translation>
    </message>
    <message>
        <source>global %</source>
        <translation>% globale</translation>
    </message>
    <message>
        <source>values</source>
        <translation>valori</translation>
    </message>
    <message>
        <source>Sorting</source>
        <translation>Ordinamento</translation>
    </message>
    <message>
        <source>efface l'arbre</source>
        <translation>cancella l'albero</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Cancella</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Sauvegarde les performances au format XML</source>
        <translation>Salva le prestazioni in formato XML</translation>
    </message>
    <message>
        <source>Save...</source>
        <translation>Salva...</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Salva il registro dei contatori delle prestazioni</translation>
    </message>
    <message>
        <source>Save Performances counters</source>
        <translation>Salva i contatori delle prestazioni</translation>
    </message>
    <message>
        <source>Xml file (*.xml)</source>
        <translation>File XML (*.xml)</translation>
    </message>
    <message>
        <source>The performance report cannot be written to %1.</source>
        <translation>Il rapporto delle prestazioni non può essere scritto in %1.</translation>
    </message>
</context>
<context>
    <name>PerfCountersTreeWidget</name>
    <message>
        <source>Perfs counters treeview</source>
        <translation>Albero dei contatori delle prestazioni</translation>
    </message>
    <message>
        <source>Perf Counters</source>
        <translation>Contatori</translation>
    </message>
    <message>
        <source>Called</source>
        <translation>Chiamate</translation>
    </message>
    <message>
        <source>Last</source>
        <translation>Ultimo</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Totale</translation>
    </message>
    <message>
        <source>Mean</source>
        <translation>Media</translation>
    </message>
    <message>
        <source>Peak</source>
        <translation>Picco</translation>
    </message>
    <message>
        <source>Comment</source>
        <translation>Commento</translation>
    </message>
</context>
<context>
    <name>SavePerfDialog</name>
    <message>
        <source>Save Performances Counters log</source>
        <translation>Salva il registro dei contatori delle prestazioni</translation>
    </message>
    <message>
        <source>Session Name :</source>
        <translation>Nome della sessione:</translation>
    </message>
    <message>
        <source>File Name :</source>
        <translation>Nome del file:</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
</context>
<context>
    <name>OvQLuaDebuggerEditorWidget</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Riprendi</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Passo</translation>
    </message>
</context>
</TS>
