// Run by Freeplane at start-up (an init script): waits for the map named on
// its command line, writes what Freeplane made of it and every dialog it
// shows to $FP_REPORT, then ends Freeplane.
import java.awt.Container
import java.awt.Dialog
import java.awt.Window
import javax.swing.JLabel
import javax.swing.text.JTextComponent
import org.freeplane.features.link.NodeLinks
import org.freeplane.features.mode.Controller

def texts(Container c, List found) {
    c.components.each {
        if (it instanceof JLabel && it.text) found << it.text
        if (it instanceof JTextComponent && it.text) found << it.text
        if (it instanceof Container) texts(it, found)
    }
    found
}

// Without recursion: a Groovy call takes so much of the stack that a chain
// of 500 nodes overflowed it.
def walk(root) {
    def counts = [nodes: 0, links: 0]
    def open = [root]
    while (open) {
        def node = open.pop()
        counts.nodes++
        counts.links += NodeLinks.getLinks(node).size()
        open.addAll(node.children)
    }
    counts
}

def report = new File(System.getenv("FP_REPORT"))
Thread.start {
    def map = null
    for (int i = 0; i < 600 && map?.rootNode == null; i++) {
        Thread.sleep(100)
        map = Controller.currentController?.map
    }
    if (map?.rootNode == null) {
        report.setText("TIMEOUT\n", "UTF-8")
        System.exit(1)
    }
    Thread.sleep(2000) // a warning about the file comes after the map
    def counts = walk(map.rootNode)
    def lines = ["ROOT " + map.rootNode.text, "NODES " + counts.nodes, "LINKS " + counts.links]
    Window.windows.findAll { it instanceof Dialog && it.showing }.each {
        lines << "DIALOG " + it.title + ": " + texts(it, []).join(" | ")
    }
    report.setText(lines.join("\n") + "\n", "UTF-8")
    System.exit(0)
}
